// What the operator sees and does on the main window itself: the capture state
// shown as it is.
#include <gtest/gtest.h>

#include "app/topmodule.h"
#include "tests/common/scripted_dialogs.h"
#include "tests/common/temp_folder.h"

namespace kestro {
namespace {

TEST(MainWindowCapture, OpeningCommsShowsCaptureOffAtOnce)
{
    test::TempFolder folder;
    test::ScriptedDialogs dialogs;
    TSerialComms comms(dialogs);
    TTopModule top(comms, comms, dialogs, "kestro");
    top.FormActivate();
    top.BtnCaptureFile.OnClick();
    ASSERT_TRUE(comms.CaptureOn());
    ASSERT_EQ(top.Label18.Caption, "Capture enabled");

    // The dialog is up (not yet closed): its opening turned capture off.
    top.BtnIOparam.OnClick();
    ASSERT_EQ(dialogs.modalScreens.size(), 1u);
    EXPECT_FALSE(comms.CaptureOn());
    EXPECT_EQ(top.Label18.Caption, "Capture disabled");
    EXPECT_EQ(top.BtnCaptureFile.Caption, "Enable &I/O Capture File");

    dialogs.CloseModal(ui::ModalResult::Cancel);
    EXPECT_EQ(top.Label18.Caption, "Capture disabled");
}

} // namespace
} // namespace kestro
