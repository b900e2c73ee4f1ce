// SPDX-License-Identifier: MIT
// What help() shows. The first lines are the signatures that inspect reads.
#pragma once

// The keyword part of the signature, shared by the six function docstrings below. It is a macro
// because only literals can be pasted together by the compiler; a constexpr array could not. It
// starts and ends without a comma, so each user supplies the ", " before its own extra keywords or
// the closing bracket. The names follow the order of the 17 bits in kSymbolKeywords. The defaults
// are only text that inspect evaluates as literals: changing one here changes nothing in the
// parser, so the dpi of 300, for instance, has to agree with the initial value in Request.
#define QXPY_SYMBOL_ARGS \
    "size=None, rectangular=False, base256=False, append=None, module='20mil', dpi=300, " \
    "allow_empty=False, quiet_zone=2, rotate=0, sizes=None, eci=None, reader_init=False, " \
    "macro=True, encodation='minimal', gs1=False, gs1_separator='fnc1', gs1_check=True"

#define QXPY_SYMBOL_DOC                                                                         \
    "message      str or any bytes-like object (every byte 0-255, zero bytes\n"              \
    "             included). A str is written as UTF-8 and, when it holds more\n"            \
    "             than ASCII, marked as such (ECI 26), so that readers give the\n"           \
    "             text back; bytes are written as they are, unmarked (so\n"                \
    "             text.encode() gives UTF-8 without the mark). An empty\n"                  \
    "             message is refused unless allow_empty=True.\n"                             \
    "size         None for the smallest size that holds the message (truly the\n"             \
    "             smallest: the C API's original functions may pick one larger),\n"          \
    "             a name 'ROWSxCOLUMNS' ('10x10' ... '144x144', '8x18', '8x32',\n"           \
    "             '12x26', '12x36', '16x36', '16x48', or a DMRE size '8x48',\n"              \
    "             '8x64', '8x80', '8x96', '8x120', '8x144', '12x64', '12x88',\n"             \
    "             '16x64', '20x36', '20x44', '20x64', '22x48', '24x48', '24x64',\n"          \
    "             '26x40', '26x48', '26x64') or a symbol number 1-30.\n"                     \
    "sizes        the sizes an automatic size is chosen from: 'square' (the\n"              \
    "             default), 'rectangular', 'dmre' or 'rectangular-dmre'\n"                  \
    "             (rectangular with DMRE) or\n"                                               \
    "             'all'; the smallest footprint that holds the message wins.\n"            \
    "rectangular  automatic size among the rectangular ones: sizes='rectangular'\n"        \
    "             (neither with a fixed size).\n"                                           \
    "eci          an ECI designator 0-999999 written in front of the data. A str\n"         \
    "             is then written in that ECI's character set (3 Latin-1, 4-18\n"           \
    "             ISO 8859, 20 Shift JIS, 21-24 Windows, 25 UTF-16, 26 UTF-8, 27\n"         \
    "             ASCII, 28-32 Chinese and Korean ...); bytes are taken as they are.\n"    \
    "             None (default): ECI 26 for a str beyond ASCII, else none.\n"             \
    "reader_init  a reader-programming symbol (not with append).\n"                         \
    "macro        write a message '[)>' RS '05' GS ... RS EOT (or '06') short, as\n"       \
    "             the macro codeword the readers expand again (default True).\n"           \
    "encodation   'minimal' (default): the fewest codewords any way of switching\n"      \
    "             modes gives, so the smallest symbol; 'original': the look-ahead\n"     \
    "             of the C API's original functions (which keep it), for their\n"        \
    "             symbols.\n"                                                              \
    "gs1          True: the message is a GS1 element string in brackets,\n"             \
    "             '(01)09506000134352(17)261231(10)ABC123' or '[01]...', a\n"            \
    "             backslash making the next ( ) [ ] or \\ literal; 'raw': the\n"         \
    "             element string with GS (0x1D) after variable-length elements.\n"    \
    "             Written with FNC1 first and between elements; every AI is\n"          \
    "             checked (qxbar7wu.Error RC_BAD_GS1 names the AI and the rule).\n"     \
    "             A Digital Link URI (https://...) is plain text, its AIs checked.\n" \
    "             Not with eci, reader_init or base256.\n"                             \
    "gs1_separator 'fnc1' (default) or 'gs': the GS byte between elements.\n"         \
    "gs1_check    False keeps the syntax only (for test labels).\n"                    \
    "base256      encode the whole message as one Base 256 field.\n"                           \
    "append       structured append: (position, count) or\n"                                   \
    "             (position, count, file_id1, file_id2); count 2-16, ids 1-254\n"              \
    "             (default 1, 1); a tuple or a list.\n"                                        \
    "module       module edge: pixels as an int or '<n>px' (2 or more), or a size\n"           \
    "             such as '20mil', '0.5mm' or '0.02in', drawn as the nearest whole\n"          \
    "             pixels at dpi (2 at least), with a qxbar7wu.RoundingWarning when\n"          \
    "             that changes it by more than 10 %. measure() and to_svg() state\n"          \
    "             the size of those pixels at dpi, as draw() draws them.\n"                   \
    "dpi          resolution in dots per inch, for modules given as sizes and for\n"          \
    "             measure() in mm and inches.\n"                                              \
    "quiet_zone   the light margin on every side, in modules (0 to 16).\n"                    \
    "rotate       0, 90, 180 or 270: the symbol turned clockwise; the quiet zone,\n"          \
    "             rectangle and alignment apply to the turned symbol.\n"

// Used by the four functions that take fg and bg; measure() and matrix() leave it out. An example
// of the packed order for uint32 arrays: '#FF0000' has no alpha digits and counts as opaque, so R
// = FF sits in the low byte and A = FF in the high one, giving 0xFF0000FF. The refusal goes by
// pixel value and not by colour as written, because two different colours can fall on the same
// value, such as one entry of a Pillow palette.
#define QXPY_COLOR_DOC                                                                          \
    "fg, bg       colours of the dark modules and of the light modules and quiet\n"            \
    "             zone: '#RRGGBB', '#RRGGBBAA', (r, g, b) or (r, g, b, a), or an int:\n"       \
    "             a grey level for 8-bit pixels, a palette index for Pillow 'P'\n"             \
    "             images, a raw pixel value for uint16 and uint32 arrays (a colour\n"          \
    "             there is its grey level over 0-65535, or R, G, B, A from the low\n"          \
    "             byte). Default: opaque black on opaque white in every target.\n"             \
    "             fg and bg that give the same pixel value are refused.\n"                     \
    "transparent  leave the light modules and the quiet zone unpainted.\n"

// Ends with a full sentence and a newline because draw_into() and draw_many() continue the same
// paragraph with sentences of their own. Since Error is a ValueError, a caller who wants to tell
// the library's refusals from plain range errors must catch Error first. The 1 GiB restates
// kMaxPictureBytes, and the two have to change together.
#define QXPY_ERRORS_DOC                                                                         \
    "Raises qxbar7wu.Error (a ValueError, with .code such as 'RC_DATA_TOO_LONG',\n"            \
    ".rc, the number, and .detail, the library's sentence with the numbers) when\n"          \
    "the library refuses the request, TypeError for\n"                                        \
    "arguments of the wrong type, ValueError for values out of range and for\n"               \
    "pictures above 1 GiB. Names (sizes, units, modes, align) take any case;\n"               \
    "flags are bool or numpy.bool_; numbers are int or numpy integers.\n"

// CPython splits such a string at the line with the two hyphens: what comes before becomes
// __text_signature__, the rest __doc__. For that the text must begin with the function's own name
// and a bracket, hold no blank line inside the signature, and end it with exactly ")\n--\n\n";
// otherwise inspect finds no signature and help() shows the raw line. $module marks the bound
// first argument, which inspect drops. For the size of the array: a 10x10 symbol with quiet_zone=2
// and module=4 gives (10 + 2 + 2) * 4 = 56 pixels a side.
constexpr const char kDrawDoc[] =
    "draw($module, message, /, *, " QXPY_SYMBOL_ARGS
    ", fg=None, bg=None, transparent=False, mode='L')\n"
    "--\n\n"
    "Draw a Data Matrix symbol, quiet zone included, into a new numpy array.\n\n"
    "mode 'L' and '1' give a uint8 array of H x W, 0 dark and 255 light ('1'\n"
    "makes every colour black or white); 'RGB' and 'RGBA' give H x W x 3 and\n"
    "H x W x 4 uint8 arrays. transparent=True needs mode 'RGBA' and leaves the\n"
    "light pixels at (0, 0, 0, 0).\n\n" QXPY_SYMBOL_DOC QXPY_COLOR_DOC "\n" QXPY_ERRORS_DOC
    "\nExample: Image.fromarray(qxbar7wu.draw('LOT 4711', module=4)).save('lot.png')\n";

// The target comes before the message here, while draw_many() takes its messages first. Zero for
// width or height means the rest of the image: with left=40 in an image 640 pixels wide, width=0
// gives a rectangle of 600. The times quoted for the interpreter lock restate the default of
// QXPY_RELEASE_NANOS (8000 ns) and the 200 us given at CallReleasing; as literals they do not
// follow a change there.
constexpr const char kDrawIntoDoc[] =
    "draw_into($module, target, message, /, *, left=0, top=0, width=0, height=0, "
    "align='top-left', " QXPY_SYMBOL_ARGS ", fg=None, bg=None, transparent=False)\n"
    "--\n\n"
    "Draw a Data Matrix symbol into an image you already have, without copying it.\n\n"
    "target       a writable buffer: a 2-D uint8, uint16 or uint32 array, or an\n"
    "             H x W x 3 (RGB) or H x W x 4 (RGBA) uint8 array, with any row\n"
    "             stride, negative (rows bottom-up) included; the pixels of a row\n"
    "             must lie side by side. Or a Pillow image of mode '1', 'L', 'P'\n"
    "             (its palette picks the nearest colours), 'RGB' or 'RGBA'.\n"
    "left, top    the target rectangle's top left corner, in pixels.\n"
    "width, height  its size in pixels; 0 reaches the image's right or bottom edge.\n"
    "align        where the symbol lies in the rectangle: 'top-left', 'top',\n"
    "             'top-right', 'left', 'center', 'right', 'bottom-left', 'bottom',\n"
    "             'bottom-right'.\n"
    QXPY_SYMBOL_DOC QXPY_COLOR_DOC "\n"
    "Only the symbol's own pixels (quiet zone included) change; on any error\n"
    "nothing does. The interpreter lock is kept while the library draws a\n"
    "request of under about 8 us (a message of under about 250 bytes), where\n"
    "taking it back from other threads costs more than the drawing, and let\n"
    "go from about 200 us (some 6,000 bytes, or 8 million pixels); in between\n"
    "the process measures, by turns, which of the two lets its threads draw\n"
    "more, and does that. For many symbols at once use draw_many().\n\n"
    QXPY_ERRORS_DOC "RC_TOO_WIDE and RC_TOO_HIGH say that the symbol does not fit the\n"
    "rectangle.\n";

// All three units describe the same whole pixels. A 10x10 symbol with the default margin, module
// and dpi is 14 modules of 6 pixels (20 mil at 300 dpi), so 'px' gives 84, 'in' gives 84 / 300 =
// 0.28 and 'mm' gives 7.112.
constexpr const char kMeasureDoc[] =
    "measure($module, message, /, *, " QXPY_SYMBOL_ARGS ", units='px')\n"
    "--\n\n"
    "The size of the symbol with its quiet zone: (width, height).\n\n"
    "units 'px' gives whole pixels as draw() would draw them; 'mm' and 'in' give\n"
    "floats, those pixels at dpi: the size to_svg() writes.\n\n" QXPY_SYMBOL_DOC "\n" QXPY_ERRORS_DOC;

// The size written is that of the rounded module, not of the one asked for: '0.5mm' at 300 dpi
// becomes 6 pixels or 0.508 mm, so 14 modules come to 7.112 mm instead of 7. This keeps the SVG
// the same size as the drawn picture and as measure(units='mm').
constexpr const char kToSvgDoc[] =
    "to_svg($module, message, /, *, " QXPY_SYMBOL_ARGS
    ", fg=None, bg=None, transparent=False)\n"
    "--\n\n"
    "The symbol as SVG text, as the library writes it: one path of dark runs on\n"
    "an optional background, in modules (the quiet zone included), sized in\n"
    "millimetres as the pixels draw() draws at dpi (measure(units='mm') gives\n"
    "the same). A colour's alpha becomes its fill-opacity.\n\n" QXPY_SYMBOL_DOC QXPY_COLOR_DOC "\n" QXPY_ERRORS_DOC;

// The shape counts the margin and the turn: an 8x18 symbol with quiet_zone=2 gives 12 rows of 22,
// and with rotate=90 it gives 22 rows of 12. ModuleMatrix is declared as leaving the quiet zone
// out, so its result and the array promised here differ in extent.
constexpr const char kMatrixDoc[] =
    "matrix($module, message, /, *, " QXPY_SYMBOL_ARGS ")\n"
    "--\n\n"
    "The symbol's modules as a 2-D numpy array of bool, True for dark, one\n"
    "element per module, the quiet zone (quiet_zone modules, False) included and\n"
    "the rotation applied: draw() paints exactly these modules. module and dpi\n"
    "are checked but do not change the matrix.\n\n" QXPY_SYMBOL_DOC "\n" QXPY_ERRORS_DOC;

// Given a shape, the batch length comes from the messages: 100 of them with (200, 200, 3) make a
// 100 x 200 x 200 x 3 array. Unlike draw_into(), an error does not leave everything untouched: if
// message 3 of ten is refused, the other nine pictures have been drawn by the time Error is
// raised.
constexpr const char kDrawManyDoc[] =
    "draw_many($module, messages, target, /, *, left=0, top=0, width=0, height=0, "
    "align='top-left', " QXPY_SYMBOL_ARGS ", fg=None, bg=None, transparent=False)\n"
    "--\n\n"
    "Draw one symbol per message, on all the cores the process may run on,\n"
    "with the interpreter lock released once for the whole batch.\n\n"
    "messages     a sequence of messages (str or bytes-like).\n"
    "target       a numpy array of N pictures (N x H x W, N x H x W x 3 or 4), a\n"
    "             list of N arrays, or a shape (H, W) or (H, W, channels): then a\n"
    "             new N x H x W[ x channels] uint8 array, white, is drawn into and\n"
    "             returned. Symbol i goes into picture i, placed as in draw_into().\n\n"
    QXPY_SYMBOL_DOC QXPY_COLOR_DOC "\n" QXPY_ERRORS_DOC
    "A message the library refuses raises qxbar7wu.Error naming its index;\n"
    "the other pictures are drawn.\n";

// A class docstring, so it has no signature part. The 10 % is also stated in the module entry of
// QXPY_SYMBOL_DOC. For example '20mil' at 72 dpi is 1.44 pixels, raised to the minimum of 2, which
// is 39 % too large and warns; at 96 dpi it is 1.92, also drawn as 2, but only 4 % off.
constexpr const char kRoundingWarningDoc[] =
    "A module given as a physical size comes to whole pixels that change its\n"
    "size by more than 10 %: give a higher dpi, or the module in pixels.";

// The calls listed here are prose for the reader and not parsed by inspect, so they can be
// shortened with dots. The list is kept by hand: a function added to or renamed in the module
// needs its line here too.
constexpr const char kModuleDoc[] =
    "Data Matrix ECC 200 symbols drawn straight into numpy arrays, buffers and\n"
    "Pillow images.\n\n"
    "draw(message, ...)              a new numpy array\n"
    "draw_into(target, message, ...) into an image of your own, without copies\n"
    "measure(message, ...)           (width, height)\n"
    "draw_many(messages, target)     a batch, on all cores\n"
    "to_svg(message, ...)            SVG text\n"
    "matrix(message, ...)            the modules as a 2-D bool array\n\n"
    "Errors of the library raise qxbar7wu.Error (a ValueError).\n";

// Programs should test .code or .rc and not the message: RaiseResult may put a place such as
// "message 3" in front, and the sentence can be a detail text about the particular request instead
// of the fixed one for the code.
constexpr const char kErrorDoc[] =
    "The library refused the request. .code is the result code's name\n"
    "('RC_DATA_TOO_LONG'), .rc its number; the message says what it means.";
