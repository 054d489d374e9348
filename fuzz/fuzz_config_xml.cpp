// Config.xml: the loader, then what the program reads from it (the profiles, the settings, the web addresses
// and the region filters).
#include "FuzzInput.h"
#include "core/config/AppConfig.h"
#include "core/config/GlobalSetting.h"
#include "core/online/RegionFilter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    AppConfig config;
    if (!config.load(FuzzInput::writeFile(FuzzInput::bytes(data, size), "Config.xml")))
        return 0;
    config.profiles();
    config.hasDevice();
    config.read(GlobalSettings::Language);
    config.read(GlobalSettings::Diacritics);
    config.read(GlobalSettings::LengthLimit);
    config.read(GlobalSettings::SelectedDevice);
    config.webAddress("BrandMeister");
    for (const RegionFilter::Item &item : RegionFilter::items()) {
        if (item.element)
            RegionFilter::groups(config, item.element);
    }
    return 0;
}
