#include "app/detail_screens.h"

#include "screens/modem450/modem410.h"
#include "screens/modem450/modem450.h"
#include "screens/modem710/modem710.h"
#include "screens/switch/uswitchd.h"
#include "screens/transceiver/orna.h"
#include "screens/transceiver/zel.h"

namespace kestro {

namespace {

template <class S>
std::unique_ptr<ui::Screen> Make(ILink& link, ui::IDialogs& dialogs, const DetailRequest& req, const UnitSite& site)
{
    auto screen = std::make_unique<S>(link, dialogs, req.unitName, req.address, site);
    // Closing from the title bar goes through the screen's own close, which waits
    // for a reply in flight before it lets the window go.
    auto* s = screen.get();
    screen->OnCloseQuery = [s] {
        s->BtnCloseDetailClick();
        return false;
    };
    return screen;
}

} // namespace

DetailFactory MakeDetailScreen(ILink& link, ui::IDialogs& dialogs)
{
    return [&link, &dialogs](const DetailRequest& req) -> std::unique_ptr<ui::Screen> {
        UnitSite site;
        site.linkId = req.linkId;
        site.delayMs = req.delayMs;
        site.timeoutSec = req.timeoutSec;
        site.distantEnd = req.distantEnd;
        site.pair = req.pair;
        site.identity = req.identity;
        site.deviceNumber = req.deviceNumber;
        site.configChanged = req.configChanged;
        site.changeMade = req.changeMade;
        site.replyRead = req.replyRead;
        switch (req.kind) {
        case DetailKind::Orna: return Make<TDetailOrna>(link, dialogs, req, site);
        case DetailKind::Zel: return Make<TDetailZel>(link, dialogs, req, site);
        case DetailKind::Switch: return Make<TDetailSwitch>(link, dialogs, req, site);
        case DetailKind::Modem710: return Make<TDetail710>(link, dialogs, req, site);
        case DetailKind::Modem450: return Make<TDetail450T>(link, dialogs, req, site);
        case DetailKind::Modem410: return Make<TDetailModem>(link, dialogs, req, site);
        default: return nullptr;
        }
    };
}

} // namespace kestro
