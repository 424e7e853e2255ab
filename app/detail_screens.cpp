#include "app/detail_screens.h"

#include "screens/modem_models.h"
#include "screens/switch/uswitchd.h"
#include "screens/transceiver/orna.h"
#include "screens/transceiver/zel.h"

namespace kestro {

namespace {

// The screens that are no modem's; the modems' come from their registry.
struct KindScreen {
    DetailKind kind;
    ScreenMaker make;
};
const KindScreen kOtherScreens[] = {
    {DetailKind::Orna, &MakeScreen<TDetailOrna>},
    {DetailKind::Zel, &MakeScreen<TDetailZel>},
    {DetailKind::Switch, &MakeScreen<TDetailSwitch>},
};

ScreenMaker ScreenFor(DetailKind kind)
{
    if (ScreenMaker make = ModemScreenFor(kind)) return make;
    for (const auto& k : kOtherScreens)
        if (k.kind == kind) return k.make;
    return nullptr;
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
        site.confirmEveryChange = req.confirmEveryChange;
        site.showTrend = req.showTrend;
        site.stationNews = req.stationNews;
        site.lineGap = req.lineGap;
        const ScreenMaker make = ScreenFor(req.kind);
        if (!make) return nullptr;
        std::unique_ptr<StepScreen> screen = make(link, dialogs, req.unitName, req.address, site);
        // Closing from the title bar goes through the screen's own close, which waits
        // for a reply in flight before it lets the window go.
        auto* s = screen.get();
        screen->OnCloseQuery = [s] {
            s->BtnCloseDetailClick();
            return false;
        };
        return screen;
    };
}

} // namespace kestro
