// The IFF string tables of the "language" folder and its list of languages.
#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"

namespace {

// Wraps what a writer has gathered so far as one tagged chunk; the writer keeps its bytes, so each
// chunk is given a writer of its own.
std::vector<uint8_t> Chunk(std::string_view tag, const CByteWriter& data) {
    return EncodeIffChunk(tag, data.Data());
}

// Blocks are joined with nothing between them, so the order of the calls is the order of the
// chunks in the file.
void Append(std::vector<uint8_t>& out, const std::vector<uint8_t>& block) {
    out.insert(out.end(), block.begin(), block.end());
}

// Writes the text's bytes and a closing zero, and hands the writer back so that number fields can
// be chained on. No length is stored, so a zero inside the text would end it early and shift the
// fields after it.
CByteWriter& Text(CByteWriter& out, std::string_view text) {
    out.Bytes(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    return out.U8(0);
}

} // namespace

// Gathers the chunks in a fixed order, INFO and TEXT first and then those the table's flags ask
// for, and wraps them in a LANG form inside a DATA form. The chunks are parallel lists: the entry
// at place i in TIME, POSN, COLR or FONT belongs to string i of TEXT, so each loop must walk the
// strings in the same order and skip none.
std::vector<uint8_t> EncodeStringTable(const StringTableDesc& table) {
    const uint32_t count = static_cast<uint32_t>(table.strings.size());
    CByteWriter info;
    // The character width in bytes, 2 or 1, tells how TEXT is to be read and must agree with the
    // branch taken there.
    Text(info, table.languageCode).S32(table.wide ? 2 : 1).U32(0);
    // The count comes from the same list that fills TEXT, so the two can't disagree.
    Text(info, table.fileIdentity).U32(0).U32(count);
    std::vector<uint8_t> children = Chunk("INFO", info);

    CByteWriter text;
    // Strings are told apart by their closing zero alone. An empty string is still written, as a
    // bare zero, and so keeps its place; a zero character within a string would push every later
    // string one place on. "##" takes 6 bytes when wide and 3 when narrow.
    for (const StringTableEntry& entry : table.strings) {
        if (table.wide) {
            for (char16_t c : entry.text)
                text.U16(c);
            text.U16(0);
        } else {
            // Keeps just the low byte of each character: U+00E9 becomes E9, but U+2019 would
            // become 19. Text beyond U+00FF needs a wide table.
            for (char16_t c : entry.text)
                text.U8(static_cast<uint8_t>(c));
            text.U8(0);
        }
    }
    Append(children, Chunk("TEXT", text));

    if (table.withIdRanges) {
        CByteWriter time;
        // Both ends of the range are stored, 8 bytes a string.
        for (const StringTableEntry& entry : table.strings)
            time.S32(entry.firstId).S32(entry.lastId);
        Append(children, Chunk("TIME", time));
    }
    if (table.withLayout) {
        // Three chunks filled in one pass, which keeps them in step: 8 bytes of position, 12 of
        // colour and 4 of font for each string.
        CByteWriter posn, colr, font;
        for (const StringTableEntry& entry : table.strings) {
            posn.S32(entry.x).S32(entry.y);
            colr.S32(entry.red).S32(entry.green).S32(entry.blue);
            font.S32(entry.font);
        }
        Append(children, Chunk("POSN", posn));
        Append(children, Chunk("COLR", colr));
        Append(children, Chunk("FONT", font));
    }
    if (table.withKeys) {
        CByteWriter tkey;
        // Unlike the other lists, these records vary in length, so each carries its string's index
        // and key count. Keys {5, 9} on string 0 and {12} on string 1 give 0, 2, 5, 9 and then 1,
        // 1, 12. A string without keys still gets a record, with a count of 0.
        for (uint32_t i = 0; i < count; ++i) {
            const std::vector<int32_t>& keys = table.strings[i].keys;
            tkey.U32(i).U32(static_cast<uint32_t>(keys.size()));
            for (int32_t key : keys)
                tkey.S32(key);
        }
        Append(children, Chunk("TKEY", tkey));
    }
    const std::vector<uint8_t> lang = EncodeIffForm("LANG", children);
    return EncodeIffForm("DATA", lang);
}

// Makes one CODE chunk per language, with its code, number, name and region, and nests them all in
// the forms WIN3, LANG and DATA, from the inside out. The entry for "enu" holds 4 + 4 + 8 + 14 =
// 30 bytes, closing zeros included.
std::vector<uint8_t> EncodeLanguageList(std::span<const LanguageEntry> languages) {
    std::vector<uint8_t> codes;
    for (const LanguageEntry& language : languages) {
        // A new writer for each language, or every chunk would repeat the languages before it.
        CByteWriter code;
        Text(code, language.code).U32(language.id);
        Text(code, language.name);
        Text(code, language.region);
        Append(codes, Chunk("CODE", code));
    }
    const std::vector<uint8_t> win3 = EncodeIffForm("WIN3", codes);
    const std::vector<uint8_t> lang = EncodeIffForm("LANG", win3);
    return EncodeIffForm("DATA", lang);
}

namespace {

// The tooltips of the login screens, one line per number in ascending order.
constexpr CNumberedText kTooltips[] = {
    {100000, "Opens your account page in the web browser"},
    {100001, "Opens the page where a new account is made"},
    {100002, "Opens the support page in the web browser"},
    {100005, "Plays the introduction again"},
    {100006, "Shows who made Quellmoor"},
    {100008, "Logs in with this account"},
    {100009, "Your account name"},
    {100010, "Your password"},
    {100011, "Quits Quellmoor"},
    {100015, "Plays on the server named beside it"},
    {100018, "Back to the start screen"},
    {100019, "Goes on to the chosen server"},
    {100022, "Double-click to play this character"},
    {100023, "An empty place: double-click to make a character"},
    {100024, "Deletes the chosen character"},
    {100025, "Makes a new character"},
    {100026, "Back to the server list"},
    {100027, "Plays the chosen character"},
    {100035, "The colour of the hair"},
    {100036, "The style of the hair"},
    {100037, "The style and colour of the beard"},
    {100038, "Switches between male and female"},
    {100039, "The tone of the skin"},
    {100040, "The colour of the shirt"},
    {100041, "The colour of the trousers"},
    {100042, "The colour of the skirt"},
    {100043, "The name of your new character"},
    {100044, "Back to the professions"},
    {100045, "Makes the character"},
    {100058, "Sorts the servers by their ping"},
    {100059, "Sorts the servers by how full they are"},
    {100060, "Sorts the servers by their time zone"},
};

} // namespace

// A flat list whose meaning lies in its order. After one opening line, each page starts with "##",
// then "#TAB" and its number, a title and a description; from there on the strings come in pairs,
// a label and then its control line, and "#END" closes the list. Adding or dropping a single
// string of a pair would match the labels after it with the wrong controls. Page numbers need not
// follow on: 1 is followed by 3. The "$" after a name stands just on the page of changes that wait
// for a restart.
std::vector<std::u16string> SyntheticOptionsTable() {
    return {
        u"Some of the changes take effect the next time Quellmoor starts.",
        u"##",
        u"#TAB0",
        u"Play",
        u"How your character moves and how windows behave.",
        u"Always run",
        u"#CHECKBOX%AlwaysRun",
        u"Hold Tab for combat mode",
        u"#CHECKBOX%HoldTabForCombat",
        u"Walk to a place by clicking it",
        u"#CHECKBOX%AllowPathfind",
        u"Offset new windows from each other",
        u"#CHECKBOX%OffsetGumps",
        u"Arrange minimized windows",
        u"#CHECKBOX%AutoArrangeMinimized",
        u"Show item properties",
        u"#RADIO[At Icon|Always Up|Follow Mouse|Single Click]%ItemPropsMode",
        u"Show tool tips",
        u"#CHECKBOX%UseToolTips",
        u"Tool tip delay (milliseconds)",
        u"#SLIDER[0-5000]%ToolTipPreDelay",
        u"Hold Shift for context menus",
        u"#CHECKBOX%ShiftForContext",
        u"Show object handles with Ctrl and Shift",
        u"#CHECKBOX%ObjectHandles",
        u"Save the journal",
        u"#CHECKBOX%SaveJournal",
        u"Show the introduction at start",
        u"#CHECKBOX%ShowIntroAnim",
        u"##",
        u"#TAB1",
        u"Sound",
        u"Sound effects and music.",
        u"Play sound effects",
        u"#CHECKBOX%Sound",
        u"Sound volume",
        u"#SLIDER[0-255]%SoundVol",
        u"Play music",
        u"#CHECKBOX%Music",
        u"Music volume",
        u"#SLIDER[0-255]%MusicVol",
        u"Play footsteps",
        u"#CHECKBOX%Footsteps",
        u"Play combat music",
        u"#CHECKBOX%CombatMusic",
        u"##",
        u"#TAB3",
        u"Chat",
        u"The look of speech and chat.",
        u"Chat font",
        u"#UNIFONT%ChatFontNumber",
        u"Chat text colour",
        u"#COLOR%ChatColorText",
        u"Party message colour",
        u"#HUE%PartyMessageColor",
        u"Guild chat colour",
        u"#HUE%GuildChatColor",
        u"Show the names of speakers",
        u"#CHECKBOX%ShowIncomingNames",
        u"##",
        u"#TAB4",
        u"Macros",
        u"Keys that run a list of actions. Press a key in the key field.",
        u"Key",
        u"#DUMMY",
        u"+",
        u"#DUMMY",
        u"Shift",
        u"#DUMMY",
        u"Alt",
        u"#DUMMY",
        u"Ctrl",
        u"#DUMMY",
        u"Actions",
        u"#DUMMY",
        u"##",
        u"#TAB5",
        u"Display",
        u"How the world is shown.",
        u"Coloured lighting",
        u"#CHECKBOX%ColoredLighting",
        u"Dark nights",
        u"#CHECKBOX%DarkNights",
        u"Show tree canopies",
        u"#CHECKBOX%TreeCanopies",
        u"See through what stands before you",
        u"#CHECKBOX%UseCircleTrans",
        u"Size of the see-through circle",
        u"#SLIDER[32-200]%CircleTransRadius",
        u"Tool tip colour",
        u"#COLOR%ToolTipTextColor",
        u"##",
        u"#TAB6",
        u"Highlights",
        u"The colours people are shown in by their standing.",
        u"Innocent",
        u"#HUE%HighlightColorInnocent",
        u"Friend",
        u"#HUE%HighlightColorFriend",
        u"May be attacked",
        u"#HUE%HighlightColorCanAttack",
        u"Criminal",
        u"#HUE%HighlightColorCriminal",
        u"Enemy",
        u"#HUE%HighlightColorEnemy",
        u"Murderer",
        u"#HUE%HighlightColorMurderer",
        u"##",
        u"#TAB7",
        u"Help",
        u"The help that appears over the windows.",
        u"Show popup help",
        u"#CHECKBOX%PopupHelpEnabled",
        u"Popup help stays until clicked",
        u"#CHECKBOX%PopupHelpSticky",
        u"Popup help delay (milliseconds)",
        u"#SLIDER[0-5000]%PopupHelpPreDelay",
        u"Popup help font",
        u"#UNIFONT%PopupHelpTextFont",
        u"Popup help colour",
        u"#COLOR%PopupHelpTextColor",
        u"##",
        u"#TAB8",
        u"Restart",
        u"These take effect the next time Quellmoor starts.",
        u"Unicode speech",
        u"#CHECKBOX%UnicodeSpeech$",
        u"Swap the left and right speakers",
        u"#CHECKBOX%ReverseSpeakers$",
        u"8-bit sound",
        u"#CHECKBOX%Sound8Bit$",
        u"##",
        u"#TAB9",
        u"Filter",
        u"Words you do not want to read and people you do not want to hear.",
        u"Filter obscene words",
        u"#DUMMY",
        u"Ignore",
        u"#DUMMY",
        u"Password",
        u"#DUMMY",
        u"Change",
        u"#DUMMY",
        u"#END",
    };
}

// A view of the constant array, valid as long as the program runs. The tooltip file is built from
// the same array, so the two hold the same texts.
std::span<const CNumberedText> SyntheticTooltipTexts() {
    return kTooltips;
}

// Builds each table in memory first, then writes the files one after another. Each table's
// identity matches the stem of its file name, and its language code the extension.
bool WriteStringTableFiles(const std::filesystem::path& dir) {
    const std::filesystem::path language = dir / "language";
    const LanguageEntry kLanguages[] = {
        {"enu", 101, "English", "United States"},
        {"deu", 7, "German", "Germany"},
        {"fra", 12, "French", "France"},
    };
    // Turns a list of literals into entries with just the text set; ids, layout and keys are
    // filled in afterwards where a table needs them. Each entry takes its own copy of the text.
    auto texts = [](std::initializer_list<std::u16string_view> list) {
        std::vector<StringTableEntry> entries;
        for (std::u16string_view text : list)
            entries.emplace_back().text = text;
        return entries;
    };
    StringTableDesc chat;
    chat.languageCode = "enu";
    chat.fileIdentity = "chat";
    for (const std::u16string& text : SyntheticChatTexts(false))
        chat.strings.emplace_back().text = text;
    // The copy brings over the identity "chat", which both languages share, so just the code, the
    // width and the strings are changed.
    StringTableDesc chatGerman = chat;
    chatGerman.languageCode = "deu";
    chatGerman.wide = true;
    // Without this the German lines would come after the copied English ones.
    chatGerman.strings.clear();
    for (const std::u16string& text : SyntheticChatTexts(true))
        chatGerman.strings.emplace_back().text = text;
    // Subtitles of the intro video, each shown over a range of frame numbers: a line's ids are
    // its frames plus 554, from frame 127 on.
    StringTableDesc intro;
    intro.languageCode = "enu";
    intro.fileIdentity = "intro";
    // With both flags set, the table gains the TIME, POSN, COLR and FONT chunks.
    intro.wide = intro.withIdRanges = intro.withLayout = true;
    intro.strings = texts({u"Long ago the moor was quiet.", u"Then the lanterns went out."});
    for (int i = 0; i < 2; ++i) {
        StringTableEntry& entry = intro.strings[static_cast<size_t>(i)];
        // The first line runs from 681 to 706 (frames 127 to 152) and the second from 707 to 732
        // (frames 153 to 178): 26 frames each, both ends included, with no gap or overlap.
        entry.firstId = 681 + i * 26;
        entry.lastId = 681 + i * 26 + 25;
        entry.x = 40;
        // The second line stands 20 lower, at 420.
        entry.y = 400 + 20 * i;
        entry.red = entry.green = entry.blue = 255;
        entry.font = 1;
    }
    // Option texts found by key rather than by place.
    StringTableDesc options;
    options.languageCode = "enu";
    options.fileIdentity = "optnqmaf";
    options.withKeys = true;
    options.strings = texts({u"Sound on", u"Music on"});
    // One string may answer to several keys: the first is listed under both 5 and 9.
    options.strings[0].keys = {5, 9};
    options.strings[1].keys = {12};
    // The tooltips by place: string n is number kTooltipTableFirst + n, the gaps empty (no tooltip).
    StringTableDesc tooltips;
    tooltips.languageCode = "enu";
    tooltips.fileIdentity = "tooltips";
    for (const CNumberedText& tooltip : kTooltips) {
        // Growing the list to the tooltip's place fills the gap with empty strings: going from
        // 100002 to 100005 adds three, two of them blank. This relies on the ascending order of
        // kTooltips, since a smaller number would shrink the list and drop texts already placed.
        // No number may lie below kTooltipTableFirst, as the difference would turn negative and
        // become a huge size.
        tooltips.strings.resize(static_cast<size_t>(tooltip.id - kTooltipTableFirst) + 1);
        // Widens each char to one 16-bit character with no decoding, which is right for ASCII
        // alone.
        tooltips.strings.back().text.assign(tooltip.text.begin(), tooltip.text.end()); // ASCII
    }
    // The custom profession's button, and the start cities' descriptions between ".END" lines.
    StringTableDesc professions;
    professions.languageCode = "enu";
    professions.fileIdentity = "professn";
    professions.strings = texts({u"Advanced", u"Your own stats and skills"});
    StringTableDesc cityTexts;
    cityTexts.languageCode = "enu";
    cityTexts.fileIdentity = "citytext";
    // The first ".END" closes the heading, and each one after it closes a city. A description may
    // span several strings, as Corvel's two do, so a city's place is found by counting ".END"
    // lines and not strings.
    cityTexts.strings = texts({
        u"Start cities",
        u".END",
        u"Ashvale lies in the west, among old orchards.",
        u".END",
        u"Corvel is a harbour town of fishers and rope makers.",
        u"Its market opens at dawn.",
        u".END",
        u"Harrowmere stands where three roads meet, a town of inns and smiths.",
        u".END",
        u"Lunhollow is a quiet village under the eastern cliffs.",
        u".END",
        u"Stonewatch guards the southern pass with its grey walls.",
        u".END",
        u"Velmarra is a city of scholars and mages.",
        u".END",
        u"Durnholt is a mining town deep in the hills.",
        u".END",
        u"Brenwick Isle is home to shipwrights and sailors.",
        u".END",
        u"Tidereach looks over the northern sea from its tall towers.",
        u".END",
    });
    // The options window's pages.
    StringTableDesc optionPages;
    optionPages.languageCode = "enu";
    optionPages.fileIdentity = "options";
    // Wide here means that each character of the options table is stored in 16 bits.
    optionPages.wide = true;
    for (const std::u16string& text : SyntheticOptionsTable())
        optionPages.strings.emplace_back().text = text;
    // The chain stops at the first write that fails and returns false; files written before it
    // stay on disk, and those after it are not attempted.
    return WriteFileBytes(language / "langcode.iff", EncodeLanguageList(kLanguages)) &&
           WriteFileBytes(language / "options.enu", EncodeStringTable(optionPages)) &&
           WriteFileBytes(language / "professn.enu", EncodeStringTable(professions)) &&
           WriteFileBytes(language / "citytext.enu", EncodeStringTable(cityTexts)) &&
           WriteFileBytes(language / "tooltips.enu", EncodeStringTable(tooltips)) &&
           WriteFileBytes(language / "chat.enu", EncodeStringTable(chat)) &&
           WriteFileBytes(language / "chat.deu", EncodeStringTable(chatGerman)) &&
           WriteFileBytes(language / "intro.enu", EncodeStringTable(intro)) &&
           WriteFileBytes(language / "optnqmaf.enu", EncodeStringTable(options));
}
