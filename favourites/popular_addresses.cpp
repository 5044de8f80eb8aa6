// The address box's list of much-visited favourites, filled once at start-up
// in table order, duplicates kept.
#include <string>
#include <vector>

#include "favourites/handlers.h"
#include "favourites/store.h"
#include "platform/combo_box.h"
#include "platform/tables.h"
#include "resources/main_window.h"

namespace {

// Of a large store only the much-visited favourites' addresses are read.
const TablePart kPopular{.fields = {field::网址, field::热度}, .numberField = field::热度, .numberAbove = 10};

}  // namespace

void PrefetchPopularAddresses() { PrefetchTable(FavouritesTablePath(), kFavouritesLayout, kPopular); }

// The list takes the addresses all in one go: the window is on screen by now.
// A store that cannot be read lists nothing and, at start-up, says nothing.
void PopularAddressList()
{
    std::vector<std::string> addresses;
    {
        StoreAction action;
        if (action.OpenSilently(kFavouritesTable, &kPopular) && FindRecord(MatchHeatAboveTen)) {
            const int count = RecordCount();
            addresses.reserve(std::size_t(count));
            for (int i = 0; i < count; ++i) {
                addresses.push_back(FieldText(ReadField(field::网址)));
                NextRecord();
            }
        }
    }
    AddComboItems(地址, addresses);
}
