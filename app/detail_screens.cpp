#include "app/detail_screens.h"

#include "screens/modem450/modem410.h"
#include "screens/modem450/modem450.h"
#include "screens/modem710/modem710.h"
#include "screens/switch/uswitchd.h"
#include "screens/transceiver/orna.h"
#include "screens/transceiver/zel.h"

namespace kestro {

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
        switch (req.kind) {
        case DetailKind::Orna: {
            auto screen = std::make_unique<TDetailOrna>(link, dialogs, req.unitName, req.address, site);
            // Closing from the title bar goes through the screen's own close, which waits
            // for a reply in flight before it lets the window go.
            auto* s = screen.get();
            screen->OnCloseQuery = [s] {
                s->BtnCloseDetailClick();
                return false;
            };
            return screen;
        }
        case DetailKind::Zel: {
            auto screen = std::make_unique<TDetailZel>(link, dialogs, req.unitName, req.address, site);
            auto* s = screen.get();
            screen->OnCloseQuery = [s] {
                s->BtnCloseDetailClick();
                return false;
            };
            return screen;
        }
        case DetailKind::Switch: {
            auto screen = std::make_unique<TDetailSwitch>(link, dialogs, req.unitName, req.address, site);
            auto* s = screen.get();
            screen->OnCloseQuery = [s] {
                s->BtnCloseDetailClick();
                return false;
            };
            return screen;
        }
        case DetailKind::Modem450: {
            auto screen = std::make_unique<TDetail450T>(link, dialogs, req.unitName, req.address, site);
            auto* s = screen.get();
            screen->OnCloseQuery = [s] {
                s->BtnCloseDetailClick();
                return false;
            };
            return screen;
        }
        case DetailKind::Modem410: {
            auto screen = std::make_unique<TDetailModem>(link, dialogs, req.unitName, req.address, site);
            auto* s = screen.get();
            screen->OnCloseQuery = [s] {
                s->BtnCloseDetailClick();
                return false;
            };
            return screen;
        }
        case DetailKind::Modem710: {
            auto screen = std::make_unique<TDetail710>(link, dialogs, req.unitName, req.address, site);
            auto* s = screen.get();
            screen->OnCloseQuery = [s] {
                s->BtnCloseDetailClick();
                return false;
            };
            return screen;
        }
        default: return nullptr;
        }
    };
}

} // namespace kestro
