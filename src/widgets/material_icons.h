/*
 * Names the code points of the icon glyphs drawn with AppIcon, so callers refer to a glyph by name
 * instead of by number. Each is inline constexpr, giving one definition shared by every file that
 * includes the header.
 */
#pragma once

// Code points of the Material icon font glyphs that the application draws with AppIcon.
namespace MaterialIcons {

inline constexpr char32_t add = 0xe145;
inline constexpr char32_t remove = 0xe15b;
inline constexpr char32_t edit = 0xe3c9;
// Suffixed because delete is a C++ keyword and cannot name a constant.
inline constexpr char32_t deleteIcon = 0xe872;
inline constexpr char32_t close = 0xe5cd;
inline constexpr char32_t check = 0xe5ca;
inline constexpr char32_t moreHoriz = 0xe5d3;
inline constexpr char32_t moreVert = 0xe5d4;
inline constexpr char32_t arrowBack = 0xe5c4;
inline constexpr char32_t arrowForward = 0xe5c8;
inline constexpr char32_t arrowUpward = 0xe5d8;
inline constexpr char32_t arrowDownward = 0xe5db;
inline constexpr char32_t arrowDropDown = 0xe5c5;
inline constexpr char32_t arrowDropUp = 0xe5c7;
inline constexpr char32_t expandMore = 0xe5cf;
inline constexpr char32_t expandLess = 0xe5ce;
inline constexpr char32_t playArrow = 0xe037;
inline constexpr char32_t pause = 0xe034;
inline constexpr char32_t stop = 0xe047;
inline constexpr char32_t powerOff = 0xe646;
inline constexpr char32_t warning = 0xe002;
inline constexpr char32_t error = 0xe000;
inline constexpr char32_t upload = 0xf09b;
inline constexpr char32_t download = 0xf090;
inline constexpr char32_t libraryAdd = 0xe02e;
inline constexpr char32_t settings = 0xe8b8;
inline constexpr char32_t info = 0xe88e;
inline constexpr char32_t refresh = 0xe5d5;
inline constexpr char32_t save = 0xe161;
inline constexpr char32_t tune = 0xe429;
inline constexpr char32_t gradient = 0xe3e9;
inline constexpr char32_t brightnessMedium = 0xe1ae;
inline constexpr char32_t waterDrop = 0xe798;
inline constexpr char32_t palette = 0xe40a;
inline constexpr char32_t dragHandle = 0xe25d;
inline constexpr char32_t unfoldMore = 0xe5d7;
inline constexpr char32_t unfoldLess = 0xe5d6;
inline constexpr char32_t libraryBooks = 0xe02f;

} // namespace MaterialIcons
