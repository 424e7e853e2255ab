#pragma once
// The detail screens this version of Kestro has, by model.
#include "app/topmodule.h"

namespace kestro {

DetailFactory MakeDetailScreen(ILink& link, ui::IDialogs& dialogs);

} // namespace kestro
