#include "LevelFolderName.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <vector>

namespace kelno {

std::string LevelFolderName(const std::string& trackName) {
    // Bytes that are not UTF-8 turn into U+FFFD, which is no letter: a dash.
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8WithSub(nullptr, 0, &length, trackName.data(), static_cast<int32_t>(trackName.size()), 0xFFFD,
                         nullptr, &status);
    std::vector<UChar> text(static_cast<std::size_t>(length) + 1);
    status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(text.data(), static_cast<int32_t>(text.size()), &length, trackName.data(),
                         static_cast<int32_t>(trackName.size()), 0xFFFD, nullptr, &status);
    std::vector<UChar> folded;
    if (U_SUCCESS(status)) {
        const UNormalizer2* normaliser = unorm2_getNFKCCasefoldInstance(&status);
        const int32_t size = U_SUCCESS(status) ? unorm2_normalize(normaliser, text.data(), length, nullptr, 0, &status)
                                               : 0;
        if (status == U_BUFFER_OVERFLOW_ERROR || U_SUCCESS(status)) {
            status = U_ZERO_ERROR;
            folded.resize(static_cast<std::size_t>(size) + 1);
            unorm2_normalize(normaliser, text.data(), length, folded.data(), static_cast<int32_t>(folded.size()),
                             &status);
            folded.resize(U_SUCCESS(status) ? static_cast<std::size_t>(size) : 0);
        }
    }
    std::string name;
    bool dash = false;  // a dash is owed before the next kept character
    for (int32_t i = 0; i < static_cast<int32_t>(folded.size());) {
        UChar32 c = 0;
        U16_NEXT(folded.data(), i, static_cast<int32_t>(folded.size()), c);
        // Letters and digits, and the marks that belong to them (many scripts' vowels are marks).
        const bool keep = u_isalnum(c) || ((U_GET_GC_MASK(c) & U_GC_M_MASK) != 0 && !name.empty() && !dash);
        if (!keep) {
            dash = !name.empty();
            continue;
        }
        char bytes[U8_MAX_LENGTH];
        int32_t count = 0;
        UBool error = false;
        U8_APPEND(bytes, count, U8_MAX_LENGTH, c, error);
        if (error) continue;
        if (name.size() + (dash ? 1 : 0) + static_cast<std::size_t>(count) > c_maxLevelFolderBytes) break;
        if (dash) name += '-';
        dash = false;
        name.append(bytes, static_cast<std::size_t>(count));
    }
    return name.empty() ? "song" : name;
}

}  // namespace kelno
