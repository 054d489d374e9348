#pragma once

// The picture an item of the navigation bar shows before its caption.
enum class NavMark
{
    None,
    Selected,   // the chosen radio profile or region filter
    SwitchedOn, // an output setting that is on
    FlagEnglish,
    FlagCzech,
    LimitValue // the text length limit
};
