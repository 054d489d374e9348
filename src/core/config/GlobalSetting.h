#pragma once

#include "core/config/LengthLimitRange.h"

#include <QtGlobal>
#include <optional>

// One setting of Config/Global: the element's name and the value the program uses when the element is missing
// or unreadable. Each setting is declared once below and read and written through that declaration.
template <class T>
struct GlobalSetting
{
    const char *name;
    T fallback;
};

namespace GlobalSettings {
// Interface language: 0 English, 1 Czech.
inline constexpr GlobalSetting<qint32> Language{"Language", 0};
// Outputs keep their diacritics instead of being transliterated.
inline constexpr GlobalSetting<bool> Diacritics{"Diacritics", false};
// Output texts are cut to LenStringLimitValue characters; radios show few characters, so it starts on.
inline constexpr GlobalSetting<bool> LengthLimitOn{"LenStringLimit", true};
// The length limit in characters, within LengthLimitRange. A stored number outside it is not used as it
// stands (0 would empty every text of the output): the default applies and the user is told
// (DataModule::readOutputSettings).
inline constexpr GlobalSetting<qint32> LengthLimit{"LenStringLimitValue", 16};
static_assert(LengthLimitRange::contains(LengthLimit.fallback));
// The Tag of the selected radio profile. There is no sensible default: without it no profile is offered.
inline constexpr GlobalSetting<std::optional<qint32>> SelectedDevice{"SelDevice", std::nullopt};
} // namespace GlobalSettings
