/*
 * Chooses a unit's detail screen from its answers. For an "EID" answer, the leading digits of its
 * identity text are looked up in the modem registry. For a "RET" answer, the model name is
 * compared with the two transceiver names. DetailKindName gives each kind's text for messages.
 */
#include "protocol/identification.h"

#include "protocol/modem_models.h"

#include "support/support6.h"
#include "support/text.h"

namespace kestro {

std::string IdentityText(const std::string& eidAnswer) { return Range(eidAnswer, 2, 11); }

DetailKind ModemKindFor(const std::string& eidAnswer)
{
    // The code is the identity text's first four characters. For example, "0450" becomes 450, the
    // 450 model.
    const std::string digits = Mid(IdentityText(eidAnswer), 1, 4);
    if (digits.empty()) return DetailKind::None;
    int err = 0;
    const int code = TextToWhole(digits, err);
    // Digits that do not read as a whole number give no screen rather than a lookup.
    if (err != 0) return DetailKind::None;
    const ModemModel* model = ModemModelByIdentity(code);
    return model ? model->kind : DetailKind::None;
}

DetailKind TransceiverKindFor(const std::string& retAnswer)
{
    // "ZEL" is looked for at characters 3 to 5, "ORNA" at 2 to 5.
    if (Range(retAnswer, 3, 5) == "ZEL") return DetailKind::Zel;
    if (Range(retAnswer, 2, 5) == "ORNA") return DetailKind::Orna;
    return DetailKind::None;
}

const char* DetailKindName(DetailKind kind)
{
    switch (kind) {
    case DetailKind::Modem410: return "410";
    case DetailKind::Modem450: return "450";
    case DetailKind::Modem710: return "710";
    case DetailKind::Zel: return "ZEL";
    case DetailKind::Orna: return "ORNA";
    case DetailKind::Switch: return "1:N switch";
    case DetailKind::None: break;
    }
    return "unknown";
}

} // namespace kestro
