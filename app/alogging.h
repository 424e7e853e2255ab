#pragma once
// The notice shown while an automatic log runs. It only informs: it never
// holds up the polling timer.
#include "ui/screen.h"

namespace kestro {

class TALogging : public ui::Screen {
public:
    TALogging()
    {
        Caption = "Auto Logging";
        KCONTROL(Label1);
        Label1.Caption = "Buttons disabled while Logging";
        Label1.Bold = true;
        // The log ends by itself; the notice goes when it does.
        OnCloseQuery = [this] { return CloseRequested; };
    }
    ui::Label Label1;
    std::vector<ui::Place> Layout() const override { return {{"Label1", "", 0, 0}}; }
};

} // namespace kestro
