// The PC attribute bytes the tests expect, by the colours they show (foreground on background,
// PC colour numbers; 16 is 0 with the bright-background bit). One name per byte, for every suite.
#pragma once
#include <cstdint>

namespace testsupport::attr {

constexpr uint8_t kNormal = 0x07;        // 7 on 0: the screen as a program finds it
constexpr uint8_t kBlackOnGrey = 0x70;   // 0 on 7: labels, the dark edges of raised boxes
constexpr uint8_t kWhiteOnGrey = 0x7F;   // 15 on 7: values, help line, boxes
constexpr uint8_t kGreyOnGrey = 0x77;    // 7 on 7: the menu's background
constexpr uint8_t kRedOnGrey = 0x74;     // 4 on 7
constexpr uint8_t kWhiteOnBlue = 0x1F;   // 15 on 1: a field being edited, the key cell, a lit entry
constexpr uint8_t kBlackOnWhite = 0xF0;  // 16 on 15: status-line messages, fields
// The backup reminder's warning screen.
constexpr uint8_t kYellowOnBlack = 0x0E;          // 14 on 0: its frame
constexpr uint8_t kBlueOnBlack = 0x01;            // 1 on 0: the blocks of its title band
constexpr uint8_t kYellowOnBlue = 0x1E;           // 14 on 1: the title bar's texts
constexpr uint8_t kWhiteOnRed = 0x4F;             // 15 on 4: the red box
constexpr uint8_t kBlueOnRed = 0x41;              // 1 on 4: the blocks of the inner box
constexpr uint8_t kBlinkingYellowOnBlue = 0x9E;   // 30 on 1: the backup's date, time and days
constexpr uint8_t kYellowOnRed = 0x4E;            // 14 on 4: its prompt

}  // namespace testsupport::attr
