/*
 * Every late update works out one index afresh and fills whichever of the three texts are set, so
 * the store code never has to report a change of item.
 */
#include "game/menu/StoreCaption.h"

#include "engine/platform/Lang.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Text.h"
#include "game/state/StoredValues.h"

int StoreCaption::Shown() const {
    if (!indexKey.empty()) {
        const int i = stored::Read(indexKey);
        // A stored index outside titles counts as none, which blanks the texts.
        return i >= 0 && static_cast<std::size_t>(i) < titles.size() ? i : -1;
    }
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] && items[i]->activeInHierarchy()) return static_cast<int>(i);
    return -1;
}

void StoreCaption::LateUpdate() {
    const int i = Shown();
    // Lists may differ in length: a missing entry gives an empty string.
    const auto at = [i](const std::vector<std::string>& list) {
        return i >= 0 && static_cast<std::size_t>(i) < list.size() ? list[static_cast<std::size_t>(i)]
                                                                   : std::string();
    };
    if (caption) caption->text = at(titles);
    if (detail) detail->text = at(details).empty() ? std::string() : fw::Tr(at(details));
    // Index 2 of 8 titles reads "3 / 8".
    if (counter)
        counter->text =
            i >= 0 ? std::to_string(i + 1) + " / " + std::to_string(titles.size()) : std::string();
}
