#include "text/locale_order.hpp"

#include <unicode/ucol.h>

#include <memory>

namespace korvane::model {

namespace {

using CollatorHandle = std::unique_ptr<UCollator, decltype(&ucol_close)>;

// The root collation, not the environment's locale: the same input must give the same files
// on every machine, and under "C" or "POSIX" a locale collator would compare character codes.
CollatorHandle OpenRootCollator() {
    UErrorCode status = U_ZERO_ERROR;
    CollatorHandle collator(ucol_open("", &status), &ucol_close);
    if (U_FAILURE(status)) collator.reset();
    return collator;
}

int CompareBytes(std::string_view a, std::string_view b) {
    const int raw = a.compare(b);
    return raw < 0 ? -1 : (raw > 0);
}

}  // namespace

int CompareInLocaleOrder(std::string_view a, std::string_view b) {
    // One collator per thread: batch builds compare on several threads at once.
    thread_local const CollatorHandle collator = OpenRootCollator();
    if (collator) {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult result =
            ucol_strcollUTF8(collator.get(), a.data(), static_cast<int32_t>(a.size()), b.data(),
                             static_cast<int32_t>(b.size()), &status);
        if (U_SUCCESS(status) && result != UCOL_EQUAL) return result == UCOL_LESS ? -1 : 1;
    }
    return CompareBytes(a, b);
}

}  // namespace korvane::model
