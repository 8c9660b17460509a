#pragma once

// Names a user may type in scripts the interface's own fonts lack: the tests of the glyphs drawn
// for them compare each with the boxes drawn for a character that no font has.

namespace tamberly::test
{

struct NameInAnotherScript
{
    const char* script;
    const char* utf8;
};

inline constexpr NameInAnotherScript namesInOtherScripts[] = {
    { "Chinese", "\xe5\xbd\x95\xe9\x9f\xb3\xe5\xae\xa4" }, // 录音室
    { "Japanese", "\xe3\x83\x9c\xe3\x83\xbc\xe3\x82\xab\xe3\x83\xab\xe9\x8c\xb2\xe3\x82\x8a" }, // ボーカル録り
    { "Korean", "\xeb\xb3\xb4\xec\xbb\xac \xeb\x85\xb9\xec\x9d\x8c" }, // 보컬 녹음
    { "emoji", "Live \xf0\x9f\x8e\xb8\xf0\x9f\x8e\xa4" }, // guitar, microphone
    { "symbols", "\xe2\x99\xab \xe2\x9c\x93 \xe2\x98\x85" }, // ♫ ✓ ★
};

// An unassigned code point: every face draws it as its missing-glyph box.
inline constexpr char32_t characterNoFontHas = 0x0378;

} // namespace tamberly::test
