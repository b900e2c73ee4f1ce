#include "ecc/gf256.h"
#include "ecc/reed_solomon.h"

namespace qx {
namespace {

constexpr int kGeneratorCount = 16;
constexpr int kGeneratorLengths[kGeneratorCount] = {
    5, 7, 10, 11, 12, 14, 18, 20, 24, 28, 36, 42, 48, 56, 62, 68};
constexpr int kGeneratorCoefficients = 461;

struct GeneratorTable {
    int offset[kGeneratorCount];
    uint8_t coefficients[kGeneratorCoefficients];
};

// Each polynomial is the product of (x + 2^i), i = 1..n, kept highest power
// first; the leading 1 is implied and not stored.
constexpr GeneratorTable BuildGenerators() {
    GeneratorTable t{};
    int offset = 0;
    for (int g = 0; g < kGeneratorCount; ++g) {
        const int n = kGeneratorLengths[g];
        uint8_t poly[69] = {1};  // poly[j]: coefficient of x^(degree - j)
        for (int i = 1; i <= n; ++i) {
            const uint8_t root = kGfTables.antilog[i];
            // Multiply by (x + root) in place; poly[i] was 0 beyond the degree.
            for (int j = i; j >= 1; --j)
                poly[j] = static_cast<uint8_t>(poly[j] ^ GfProduct(root, poly[j - 1]));
        }
        t.offset[g] = offset;
        for (int j = 1; j <= n; ++j) t.coefficients[offset++] = poly[j];
    }
    return t;
}

constexpr GeneratorTable RsGeneratorTable = BuildGenerators();

static_assert(RsGeneratorTable.offset[kGeneratorCount - 1] + 68 == kGeneratorCoefficients,
              "the sixteen polynomials fill the table exactly");
static_assert(RsGeneratorTable.coefficients[0] == 62 && RsGeneratorTable.coefficients[1] == 111 &&
                  RsGeneratorTable.coefficients[2] == 15 && RsGeneratorTable.coefficients[3] == 48 &&
                  RsGeneratorTable.coefficients[4] == 228,
              "the n = 5 generator of ECC 200");

}  // namespace

const uint8_t* RsGenerator(int n) {
    for (int g = 0; g < kGeneratorCount; ++g)
        if (kGeneratorLengths[g] == n) return RsGeneratorTable.coefficients + RsGeneratorTable.offset[g];
    return nullptr;
}

}  // namespace qx
