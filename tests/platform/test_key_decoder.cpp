/*
 * Feeds terminal bytes to a KeyDecoder and compares the keys that come out with those a PC
 * keyboard would give. Bytes pass through feed, which hands over finished keys and holds an
 * unfinished sequence as pending; flush_timeout then settles what is held, as a key typed by hand
 * or as nothing. The tables for each terminal go through check_family, which tries every sequence
 * both whole and split. The last test drives the same two calls with random bytes and checks rules
 * instead of exact keys.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "plat/key_decoder.hpp"

namespace {

using plat::Key;
using plat::KeyDecoder;
namespace k = plat::keys;

// The decoder belongs to the caller, so a sequence left unfinished here carries over to the next
// call with the same d. The result holds only the keys completed by these bytes.
std::vector<Key> decode(KeyDecoder& d, std::string_view bytes) {
  std::deque<Key> out;
  d.feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out);
  return {out.begin(), out.end()};
}

// All the keys of the bytes, with a time-out at the end.
std::vector<Key> decode_all(std::string_view bytes) {
  KeyDecoder d;
  std::vector<Key> keys = decode(d, bytes);
  std::deque<Key> rest;
  // Without this step a lone Esc or a cut sequence would stay inside d and be missing from the
  // result.
  d.flush_timeout(rest);
  keys.insert(keys.end(), rest.begin(), rest.end());
  return keys;
}

// Writes keys as text so that a failed comparison can be read. The two kinds stay apart: F1 shows
// as [0;59], while the character with code 59 shows as [59].
std::string show(const std::vector<Key>& keys) {
  std::string s;
  for (const Key& key : keys) s += key.extended() ? "[0;" + std::to_string(key.code) + "]" : "[" + std::to_string(key.ch) + "]";
  return s;
}

struct Case {
  std::string bytes;
  Key key;
};

Key ext(uint8_t code) { return Key::ext(code); }

// Runs each sequence through two fresh decoders, so that nothing left by one pass can help the
// other. A sequence must have at least one byte: with an empty one, size() - 1 would wrap and
// substr would throw.
void check_family(const char* family, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // Whole, without a time-out: a complete sequence must not wait.
    KeyDecoder d;
    const auto keys = decode(d, c.bytes);
    EXPECT_EQ(show(keys), show({c.key})) << family << " " << testing::PrintToString(c.bytes);
    EXPECT_FALSE(d.pending()) << family;
    // A byte at a time: nothing until the last byte.
    KeyDecoder split;
    // Stops one byte short of the end. For Esc [ A, the Esc and the [ must each give no key and
    // leave the decoder pending; the A, fed below, must then give the key.
    for (size_t i = 0; i + 1 < c.bytes.size(); ++i) {
      EXPECT_TRUE(decode(split, c.bytes.substr(i, 1)).empty()) << family << " " << testing::PrintToString(c.bytes);
      EXPECT_TRUE(split.pending());
    }
    EXPECT_EQ(show(decode(split, c.bytes.substr(c.bytes.size() - 1))), show({c.key}))
        << family << " split " << testing::PrintToString(c.bytes);
  }
}

// The number after the semicolon is 1 plus Shift 1, Alt 2 and Ctrl 4. F1 is 59 plain, 84 with
// Shift (2), 94 with Ctrl (5) and 104 with Alt (3). When modifiers are combined, Alt wins over
// Ctrl and Ctrl over Shift: 1;7R is Ctrl+Alt+F3 and gives 106, the Alt code, while 1;6P gives 94,
// the Ctrl code. Shift with an arrow gives the plain arrow.
TEST(KeyDecoder, Xterm) {
  check_family("xterm", {
      {"\x1b[A", ext(k::kUp)},         {"\x1b[B", ext(k::kDown)},       {"\x1b[C", ext(k::kRight)},
      {"\x1b[D", ext(k::kLeft)},       {"\x1b[H", ext(k::kHome)},       {"\x1b[F", ext(k::kEnd)},
      {"\x1bOA", ext(k::kUp)},         {"\x1bOD", ext(k::kLeft)},       {"\x1bOH", ext(k::kHome)},
      {"\x1bOF", ext(k::kEnd)},        {"\x1b[2~", ext(k::kIns)},       {"\x1b[3~", ext(k::kDel)},
      {"\x1b[5~", ext(k::kPgUp)},      {"\x1b[6~", ext(k::kPgDn)},      {"\x1bOP", ext(59)},
      {"\x1bOQ", ext(60)},             {"\x1bOR", ext(61)},             {"\x1bOS", ext(62)},
      {"\x1b[15~", ext(63)},           {"\x1b[17~", ext(64)},           {"\x1b[18~", ext(65)},
      {"\x1b[19~", ext(66)},           {"\x1b[20~", ext(67)},           {"\x1b[21~", ext(68)},
      {"\x1b[23~", ext(133)},          {"\x1b[24~", ext(134)},
      {"\x1b[1;2P", ext(84)},          {"\x1b[1;2S", ext(87)},          {"\x1b[15;2~", ext(88)},
      {"\x1b[21;2~", ext(93)},         {"\x1b[1;5P", ext(94)},          {"\x1b[1;5Q", ext(95)},
      {"\x1b[15;5~", ext(98)},         {"\x1b[21;5~", ext(103)},        {"\x1b[1;3P", ext(104)},
      {"\x1b[17;3~", ext(109)},        {"\x1b[21;3~", ext(113)},        {"\x1b[1;7R", ext(106)},
      {"\x1b[1;6P", ext(94)},          {"\x1b[1;5D", ext(115)},         {"\x1b[1;5C", ext(116)},
      {"\x1b[1;2A", ext(k::kUp)},      {"\x1b[1;5H", ext(119)},         {"\x1b[1;5F", ext(117)},
      {"\x1b[5;5~", ext(132)},         {"\x1b[6;5~", ext(118)},         {"\x1b[3;3~", ext(163)},
      {"\x1b[Z", ext(15)},             {"\x1bO2P", ext(84)},
  });
}

// F1 to F4 arrive here as 11~ to 14~ and must give the same codes, 59 to 62, as xterm's Esc O P to
// Esc O S.
TEST(KeyDecoder, Vt220) {
  check_family("vt220", {
      {"\x1b[1~", ext(k::kHome)}, {"\x1b[4~", ext(k::kEnd)},  {"\x1b[2~", ext(k::kIns)},
      {"\x1b[3~", ext(k::kDel)},  {"\x1b[5~", ext(k::kPgUp)}, {"\x1b[6~", ext(k::kPgDn)},
      {"\x1b[11~", ext(59)},      {"\x1b[12~", ext(60)},      {"\x1b[13~", ext(61)},
      {"\x1b[14~", ext(62)},      {"\x1bOB", ext(k::kDown)},  {"\x1bOC", ext(k::kRight)},
  });
}

// The modifier is in the last byte: ^ for Ctrl, $ for Shift, @ for both, which counts as Ctrl, so
// 13@ is F3 and gives 96. Shifted function keys have numbers of their own instead: 25~ gives 86,
// the code of Shift+F3.
TEST(KeyDecoder, Rxvt) {
  check_family("rxvt", {
      {"\x1b[7~", ext(k::kHome)}, {"\x1b[8~", ext(k::kEnd)},   {"\x1b[11~", ext(59)},
      {"\x1b[25~", ext(86)},      {"\x1b[26~", ext(87)},       {"\x1b[28~", ext(88)},
      {"\x1b[34~", ext(93)},      {"\x1b[11^", ext(94)},       {"\x1b[21^", ext(103)},
      {"\x1b[2$", ext(k::kIns)},  {"\x1b[3^", ext(147)},       {"\x1b[7$", ext(k::kHome)},
      {"\x1b[a", ext(k::kUp)},    {"\x1b[d", ext(k::kLeft)},   {"\x1bOd", ext(115)},
      {"\x1bOc", ext(116)},       {"\x1b[13@", ext(96)},
  });
}

// F1 to F5 carry a second [, which must not be taken for the end of the sequence; the letter after
// it selects the key.
TEST(KeyDecoder, LinuxConsole) {
  check_family("linux", {
      {"\x1b[[A", ext(59)}, {"\x1b[[B", ext(60)}, {"\x1b[[C", ext(61)}, {"\x1b[[D", ext(62)},
      {"\x1b[[E", ext(63)}, {"\x1b[17~", ext(64)}, {"\x1b[1~", ext(k::kHome)},
      {"\x1b[4~", ext(k::kEnd)}, {"\x1b[A", ext(k::kUp)}, {"\x1b[31~", ext(90)},
  });
}

TEST(KeyDecoder, Tmux) {
  // tmux as TERM=screen or tmux-256color, with its xterm-style modified keys.
  check_family("tmux", {
      {"\x1bOP", ext(59)},        {"\x1b[1~", ext(k::kHome)}, {"\x1b[4~", ext(k::kEnd)},
      {"\x1b[3~", ext(k::kDel)},  {"\x1b[24~", ext(134)},     {"\x1b[1;2Q", ext(85)},
      {"\x1b[1;5S", ext(97)},     {"\x1b[20;3~", ext(112)},   {"\x1bOA", ext(k::kUp)},
  });
}

// In these cases the last byte is the key's character plus 0x40: p is 0x70 and gives '0', 0x30,
// while M is 0x4D and gives 13, 0x0D. The keys are plain, not extended.
TEST(KeyDecoder, KeypadInApplicationMode) {
  check_family("keypad", {{"\x1bOM", Key::plain(13)}, {"\x1bOp", Key::plain('0')}, {"\x1bOy", Key::plain('9')},
                          {"\x1bOk", Key::plain('+')}, {"\x1bOn", Key::plain('.')}});
}

TEST(KeyDecoder, PlainBytes) {
  EXPECT_EQ(show(decode_all("\r")), show({Key::plain(13)}));
  // Line feed and carriage return both give Enter, 13, just as 0x7f and 0x08 below both give
  // Backspace, 8.
  EXPECT_EQ(show(decode_all("\n")), show({Key::plain(13)}));
  EXPECT_EQ(show(decode_all("\x7f")), show({Key::plain(8)}));
  EXPECT_EQ(show(decode_all("\x08")), show({Key::plain(8)}));
  EXPECT_EQ(show(decode_all("\t")), show({Key::plain(9)}));
  EXPECT_EQ(show(decode_all("\x03")), show({Key::plain(3)}));  // Ctrl+C is a key, not a signal
  // The explicit length matters: a "\0" literal would convert to an empty string_view and feed
  // nothing. A NUL byte must come out as extended code 3, Ctrl+@, never as a plain key 0.
  EXPECT_EQ(show(decode_all(std::string(1, '\0'))), show({ext(3)}));
  EXPECT_EQ(show(decode_all("aZ9 ~")), show({Key::plain('a'), Key::plain('Z'), Key::plain('9'),
                                             Key::plain(' '), Key::plain('~')}));
}

TEST(KeyDecoder, LoneEscWaitsForTheTimeOut) {
  KeyDecoder d;
  // Esc may be the start of a sequence, so it cannot be given out until more bytes or the time-out
  // decide.
  EXPECT_TRUE(decode(d, "\x1b").empty());
  EXPECT_TRUE(d.pending());
  std::deque<Key> out;
  d.flush_timeout(out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], Key::plain(k::kEsc));
  EXPECT_FALSE(d.pending());
  // The time-out with nothing pending gives nothing.
  d.flush_timeout(out);
  // The deque is not cleared between the two calls, so a size still at 1 proves that the second
  // one added nothing.
  EXPECT_EQ(out.size(), 1u);
}

TEST(KeyDecoder, EscBeforeAnotherKeyIsKept) {
  // Alt+x, or Esc typed ahead of x: Esc and then x.
  EXPECT_EQ(show(decode_all("\x1bx")), show({Key::plain(27), Key::plain('x')}));
  EXPECT_EQ(show(decode_all("\x1b\x1b")), show({Key::plain(27), Key::plain(27)}));
  // The second Esc begins the arrow's sequence, so only the first is a key of its own.
  EXPECT_EQ(show(decode_all("\x1b\x1b[A")), show({Key::plain(27), ext(k::kUp)}));
  EXPECT_EQ(show(decode_all("\x1b\r")), show({Key::plain(27), Key::plain(13)}));
  // Esc [ alone at the time-out was typed by hand.
  EXPECT_EQ(show(decode_all("\x1b[")), show({Key::plain(27), Key::plain('[')}));
  EXPECT_EQ(show(decode_all("\x1bO")), show({Key::plain(27), Key::plain('O')}));
}

TEST(KeyDecoder, UnknownSequencesAreDropped) {
  EXPECT_TRUE(decode_all("\x1b[?1;2c").empty());   // a device attributes report
  EXPECT_TRUE(decode_all("\x1b[200~").empty());    // bracketed paste start
  EXPECT_TRUE(decode_all("\x1b[I").empty());       // focus in
  // Once a parameter has arrived the bytes are no longer taken as typed by hand, unlike Esc [
  // alone, which gives two keys.
  EXPECT_TRUE(decode_all("\x1b[1;").empty());      // broken off at the time-out
  EXPECT_TRUE(decode_all("\x1b[[").empty());
  // The drop ends at the sequence's final byte, ~, so the letter right behind it must survive.
  EXPECT_EQ(show(decode_all("\x1b[99~a")), show({Key::plain('a')}));
  // A sequence broken by a control byte: the control byte is still a key.
  EXPECT_EQ(show(decode_all("\x1b[1\r")), show({Key::plain(13)}));
}

TEST(KeyDecoder, StreamOfKeys) {
  EXPECT_EQ(show(decode_all("ab\x1b[Ac\x1bOP\r\x1b[6~")),
            show({Key::plain('a'), Key::plain('b'), ext(k::kUp), Key::plain('c'), ext(59), Key::plain(13),
                  ext(k::kPgDn)}));
}

TEST(KeyDecoder, SequenceSplitAcrossFeeds) {
  KeyDecoder d;
  // Over three feeds the decoder receives Esc [ 15;2~, which is Shift+F5, 88. The x in front must
  // not wait for it, and the y behind must not be swallowed by it.
  EXPECT_EQ(show(decode(d, "x\x1b[1")), show({Key::plain('x')}));
  EXPECT_TRUE(d.pending());
  EXPECT_TRUE(decode(d, "5;").empty());
  EXPECT_EQ(show(decode(d, "2~y")), show({ext(88), Key::plain('y')}));
  EXPECT_FALSE(d.pending());
}

TEST(KeyDecoder, Utf8ToCp437) {
  // The literal has to be compiled as UTF-8, two bytes to each character: á is C3 A1 and becomes
  // 0xA0 in CP437.
  EXPECT_EQ(show(decode_all("áéíóúñÑü¿¡")),
            show({Key::plain(0xA0), Key::plain(0x82), Key::plain(0xA1), Key::plain(0xA2), Key::plain(0xA3),
                  Key::plain(0xA4), Key::plain(0xA5), Key::plain(0x81), Key::plain(0xA8), Key::plain(0xAD)}));
  // Split in the middle of a character.
  KeyDecoder d;
  EXPECT_TRUE(decode(d, "\xc3").empty());
  EXPECT_TRUE(d.pending());
  EXPECT_EQ(show(decode(d, "\xb1")), show({Key::plain(0xA4)}));
  // What CP437 lacks is dropped; the rest goes on.
  EXPECT_EQ(show(decode_all("a€中b")), show({Key::plain('a'), Key::plain('b')}));
  // A four-byte character that CP437 lacks has to vanish whole; a stray byte of it read as Latin-1
  // would show up as an extra key before z.
  EXPECT_EQ(show(decode_all("\xf0\x9f\x98\x80z")), show({Key::plain('z')}));
}

TEST(KeyDecoder, EightBitInputIsLatin1) {
  // In UTF-8, 0xE1 opens a three-byte character, but x cannot continue one. The byte is therefore
  // read alone as Latin-1 á, and x remains a key. In the next case 0xF1 waits for more bytes until
  // the time-out settles it as ñ.
  EXPECT_EQ(show(decode_all("\xe1x")), show({Key::plain(0xA0), Key::plain('x')}));
  EXPECT_EQ(show(decode_all("\xf1")), show({Key::plain(0xA4)}));  // at the time-out
}

// The codes of the PC keyboard after a 0: Ctrl+@, Shift+Tab, F1-F10, the cursor block,
// Shift/Ctrl/Alt+F1-F10, the enhanced keyboard's Ctrl and Alt cursor keys, F11 and F12 with
// their modifiers.
bool pc_extended_code(uint8_t code) {
  // Built once, on the first call. Code 0 is not in the set, so an extended key without a real
  // code is rejected.
  static const std::set<int> kCodes = [] {
    std::set<int> s{3, 15, 71, 72, 73, 75, 77, 79, 80, 81, 82, 83, 115, 116, 117, 118, 119, 132,
                    141, 145, 146, 147, 151, 152, 153, 155, 157, 159, 160, 161, 162, 163};
    for (int c = 59; c <= 68; ++c) s.insert(c);    // F1-F10
    for (int c = 84; c <= 113; ++c) s.insert(c);   // Shift, Ctrl, Alt + F1-F10
    for (int c = 133; c <= 140; ++c) s.insert(c);  // F11, F12 and their modifiers
    return s;
  }();
  return kCodes.count(code) > 0;
}

// Random input, heavy on the bytes that make up sequences: whatever arrives, each time-out
// leaves nothing pending, every key is one the PC could give, and the next real key after it
// comes through as itself.
TEST(KeyDecoder, RandomBytesNeverStayPendingAndGiveOnlyPcKeys) {
  // The fixed seed and plain remainders give the same bytes on each run and with each standard
  // library, so a failure can be repeated.
  std::mt19937 rng(1999);
  // Repeated characters are drawn more often: with three Esc, three [ and three O, sequences begin
  // often enough to be cut at many points.
  static constexpr char kAlphabet[] =
      "\x1b\x1b\x1b[[[OOO0123456789;;;~~$^@ABCDEFHPQRSZabcdjkxy\x7f\r\x08\x00\xc3\xa9\xe2\x82\xac\xff";
  // The length is given because the array contains a NUL, where a plain conversion would stop; the
  // 1 taken off is the literal's own terminator.
  const std::string alphabet(kAlphabet, sizeof kAlphabet - 1);  // the NUL byte included
  for (int round = 0; round < 2000; ++round) {
    KeyDecoder d;
    std::string fed;
    // One to six chunks of 0 to 11 bytes each, so empty feeds occur too. About three bytes in four
    // come from the alphabet and the rest can have any value.
    const int chunks = 1 + int(rng() % 6);
    for (int c = 0; c < chunks; ++c) {
      std::string bytes;
      const int n = int(rng() % 12);
      for (int i = 0; i < n; ++i)
        bytes += rng() % 4 ? alphabet[rng() % alphabet.size()] : char(rng() % 256);
      fed += bytes;
      std::vector<Key> keys = decode(d, bytes);
      // The time-out follows only about one chunk in three, so an unfinished sequence often has to
      // carry on into the next feed.
      if (rng() % 3 == 0) {
        std::deque<Key> rest;
        d.flush_timeout(rest);
        EXPECT_FALSE(d.pending()) << testing::PrintToString(fed);
        keys.insert(keys.end(), rest.begin(), rest.end());
      }
      for (const Key& key : keys)
        EXPECT_TRUE(key.extended() ? pc_extended_code(key.code) : key.ch != 0)
            << show({key}) << " from " << testing::PrintToString(fed);
    }
    std::deque<Key> rest;
    d.flush_timeout(rest);
    // Stops the test here on failure, since the check at the end of the round means something only
    // when no earlier bytes can join its Esc [ A.
    ASSERT_FALSE(d.pending()) << testing::PrintToString(fed);
    for (const Key& key : rest)
      EXPECT_TRUE(key.extended() ? pc_extended_code(key.code) : key.ch != 0)
          << show({key}) << " from " << testing::PrintToString(fed);
    // Comparing the whole list means exactly one key, Up, may come out: neither a leftover of the
    // random bytes nor a second key.
    EXPECT_EQ(show(decode(d, "\x1b[A")), show({ext(k::kUp)})) << "after " << testing::PrintToString(fed);
  }
}

}  // namespace
