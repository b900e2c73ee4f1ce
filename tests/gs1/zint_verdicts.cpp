// SPDX-License-Identifier: MIT
// zint's verdict on bracketed element strings, one a line, as a black box
// through libzint: a Data Matrix with GS1 data and every warning taken as an
// error (as zint --gs1 --werror). Prints "ok" or "bad<TAB>zint's message".
//   qx_gs1_zint_verdicts < strings.txt
#include <zint.h>

#include <cstdio>
#include <iostream>
#include <string>

int main() {
    std::string line;
    while (std::getline(std::cin, line)) {
        zint_symbol* s = ZBarcode_Create();
        s->symbology = BARCODE_DATAMATRIX;
        s->input_mode = GS1_MODE | GS1PARENS_MODE;
        s->warn_level = WARN_FAIL_ALL;
        const int rc = ZBarcode_Encode(s, reinterpret_cast<const unsigned char*>(line.data()),
                                       int(line.size()));
        if (rc == 0) std::printf("ok\n");
        else std::printf("bad\t%s\n", s->errtxt);
        ZBarcode_Delete(s);
    }
    return 0;
}
