/*
 * Orders UTF-8 texts by ICU's collation rules for the default locale, and by plain code order when
 * ICU provides no collator or no result. Calls go through one static LocaleCollator that caches
 * the collator together with its locale name.
 */
#include "model/locale_order.hpp"

#include <unicode/ucol.h>
#include <unicode/uloc.h>

#include <memory>
#include <mutex>
#include <string>

namespace korvane::model {

namespace {

using CollatorHandle = std::unique_ptr<UCollator, decltype(&ucol_close)>;

// One collator per process, rebuilt only when the default locale changes.
class LocaleCollator {
public:
    int Compare(std::string_view a, std::string_view b) {
        // Held during the comparison too, since another thread could otherwise replace the
        // collator and close it while in use.
        std::lock_guard<std::mutex> lock(mMutex);
        const std::string locale = uloc_getDefault();
        // A failed open leaves the collator null, so the next call tries again even under the same
        // locale.
        if (!mCollator || locale != mLocale) {
            UErrorCode status = U_ZERO_ERROR;
            CollatorHandle collator(ucol_open(locale.c_str(), &status), &ucol_close);
            if (U_FAILURE(status)) collator.reset();
            mCollator = std::move(collator);
            mLocale = locale;
        }
        if (mCollator) {
            UErrorCode status = U_ZERO_ERROR;
            const UCollationResult result =
                ucol_strcollUTF8(mCollator.get(), a.data(), static_cast<int32_t>(a.size()),
                                 b.data(), static_cast<int32_t>(b.size()), &status);
            if (U_SUCCESS(status)) return result == UCOL_LESS ? -1 : (result == UCOL_GREATER);
        }
        // Without a collator code order is the only order left.
        const int raw = a.compare(b);
        // compare may return any magnitude, so 7 becomes 1 and -7 becomes -1.
        return raw < 0 ? -1 : (raw > 0);
    }

private:
    std::mutex mMutex;
    std::string mLocale;
    CollatorHandle mCollator{nullptr, &ucol_close};
};

}  // namespace

int CompareInLocaleOrder(std::string_view a, std::string_view b) {
    static LocaleCollator collator;
    return collator.Compare(a, b);
}

}  // namespace korvane::model
