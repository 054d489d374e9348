/*
 * Maps a profile's Tag to its radio family by exact number; an unlisted number gives None.
 */
#include "core/config/RadioFamily.h"

RadioFamily::Family RadioFamily::of(qint32 tag)
{
    switch (tag) {
    case 10:
    case 20:
    case 50:
    case 70:
        return AtCompatible;
    case 30:
        return BlueDV;
    case 40:
        return Baofeng;
    case 60:
        return RT4D;
    default:
        return None;
    }
}
