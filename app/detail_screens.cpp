#include "app/detail_screens.h"

namespace kestro {

DetailFactory MakeDetailScreen(ILink& link, ui::IDialogs& dialogs)
{
    return [&link, &dialogs](const DetailRequest& req) -> std::unique_ptr<ui::Screen> {
        (void)link;
        (void)dialogs;
        switch (req.kind) {
        default: return nullptr;
        }
    };
}

} // namespace kestro
