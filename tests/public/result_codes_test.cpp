// SPDX-License-Identifier: MIT
// The names and sentences that the header gives every result code, and the
// version macros against the library that is loaded.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>

#include "qxbar7wu.h"
#include "qxbar7wu_version.h"

namespace {

struct Code {
    int32_t value;
    const char* name;
};

#define QX_CODE(c) {c, #c}
const Code kCodes[] = {
    QX_CODE(RC_SUCCESS),       QX_CODE(RC_NO_PARAMS),          QX_CODE(RC_NO_IMAGE),
    QX_CODE(RC_BAD_WIDTH),     QX_CODE(RC_BAD_HEIGHT),         QX_CODE(RC_BAD_STRIDE),
    QX_CODE(RC_NO_DATA),       QX_CODE(RC_BAD_BITS_PER_PIXEL), QX_CODE(RC_BAD_PLANES),
    QX_CODE(RC_NO_RESOLUTION), QX_CODE(RC_BAD_BITMAP),         QX_CODE(RC_TOO_WIDE),
    QX_CODE(RC_TOO_HIGH),      QX_CODE(RC_DATA_TOO_LONG),      QX_CODE(RC_BAD_STRUCTURED_APPEND),
    QX_CODE(RC_NO_MEMORY),
    // The extended functions' own.
    QX_CODE(RC_BAD_OPTIONS),   QX_CODE(RC_BUFFER_TOO_SMALL),   QX_CODE(RC_BAD_VALUE),
    QX_CODE(RC_OUTPUT_TOO_SMALL),
    QX_CODE(RC_BAD_GS1),
    QX_CODE(RC_CONFLICTING_OPTIONS),
};
#undef QX_CODE

bool IsOneSentence(const std::string& text) {
    if (text.size() < 10 || !std::isupper(static_cast<unsigned char>(text.front()))) return false;
    if (text.back() != '.') return false;
    // No full stop before the last one, and no line breaks.
    return text.find('.') == text.size() - 1 && text.find('\n') == std::string::npos;
}

TEST(ResultCodes, EveryCodeHasItsOwnNameAndSentence) {
    std::set<std::string> names, texts;
    for (const Code& c : kCodes) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(QX7ResultName(c.value), c.name);
        const std::string text = QX7ResultText(c.value);
        EXPECT_TRUE(IsOneSentence(text)) << text;
        names.insert(QX7ResultName(c.value));
        texts.insert(text);
    }
    EXPECT_EQ(names.size(), std::size(kCodes));
    EXPECT_EQ(texts.size(), std::size(kCodes));
}

TEST(ResultCodes, AnyOtherValueIsUnknown) {
    std::set<int32_t> known;
    for (const Code& c : kCodes) known.insert(c.value);
    const std::string unknownText = QX7ResultText(-1);
    EXPECT_TRUE(IsOneSentence(unknownText)) << unknownText;
    for (int32_t v = -300; v <= 300; ++v) {
        if (known.count(v)) continue;
        SCOPED_TRACE(v);
        EXPECT_STREQ(QX7ResultName(v), "RC_UNKNOWN");
        EXPECT_EQ(QX7ResultText(v), unknownText);
    }
    for (int32_t v : {INT32_MIN, INT32_MAX, 0x10000 | RC_NO_DATA}) {
        EXPECT_STREQ(QX7ResultName(v), "RC_UNKNOWN");
    }
}

// What the library reports for itself is what the headers were made with.
TEST(Version, MacrosMatchTheLoadedLibrary) {
    EXPECT_EQ(QX7_VERSION, QX7WriteGetVersion());
    EXPECT_EQ(QX7_VERSION, qxbarw_GetVersion());
    EXPECT_EQ(QX7_VERSION, (QX7_VERSION_MAJOR << 16) | QX7_VERSION_MINOR);
    EXPECT_EQ(std::string(QX7_VERSION_STRING),
              std::to_string(QX7_VERSION_MAJOR) + "." + std::to_string(QX7_VERSION_MINOR));
    EXPECT_EQ(std::to_string(QX7_VERSION_MAJOR) + "." + std::to_string(QX7_VERSION_MINOR) + "." +
                  std::to_string(QX7_VERSION_PATCH),
              QX_PROJECT_VERSION);
}

}  // namespace
