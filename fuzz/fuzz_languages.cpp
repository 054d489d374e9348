// Languages.xml: the file read in its declared encoding, a language chosen and every keyed text applied.
#include "FuzzInput.h"
#include "ScriptedInteraction.h"
#include "core/lang/InterfaceTexts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    InterfaceTexts texts(FuzzInput::writeFile(FuzzInput::bytes(data + 1, size - 1), "Languages.xml"));
    ScriptedInteraction ui;
    texts.load(data[0] % 2, ui);
    texts.applyTextVariables();
    return 0;
}
