#pragma once

#include <QColor>

// The navigation bar's colours and measures, shared by its group headers and items. The bar keeps its own
// light look whatever the desktop's palette, so the pictures and the green marks always read well.
class NavBarLook
{
public:
    static constexpr QColor background{0xee, 0xf2, 0xf7};
    static constexpr QColor itemsBackground{0xff, 0xff, 0xff};

    static constexpr QColor headerTop{0xfb, 0xfc, 0xfe};
    static constexpr QColor headerBottom{0xdc, 0xe5, 0xf0};
    static constexpr QColor headerHoverTop{0xff, 0xff, 0xff};
    static constexpr QColor headerHoverBottom{0xcd, 0xdd, 0xf1};
    static constexpr QColor headerEdge{0xb9, 0xc6, 0xd6};
    static constexpr QColor headerText{0x1d, 0x36, 0x57};
    static constexpr QColor chevron{0x4a, 0x62, 0x82};

    static constexpr QColor itemText{0x1f, 0x29, 0x37};
    static constexpr QColor itemDisabledText{0xa0, 0xa8, 0xb4};
    static constexpr QColor itemHover{0xe6, 0xef, 0xfb};
    static constexpr QColor itemHoverEdge{0xb3, 0xcb, 0xec};
    static constexpr QColor itemPressed{0xcf, 0xe0, 0xf6};
    static constexpr QColor focusEdge{0x6f, 0x9c, 0xd8};

    static constexpr int pictureSize = 16;
    static constexpr int itemIndent = 10;
    static constexpr int pictureGap = 6;
    static constexpr int headerPadding = 8;
    static constexpr int chevronSize = 8;
};
