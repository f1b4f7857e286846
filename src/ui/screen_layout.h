#pragma once

namespace rur {

// A box, or an area to fill, by the rows of its top and bottom border lines
// and the columns of its left and right border lines.
struct Box {
    int top;
    int bottom;
    int left;
    int right;
};

namespace layout {

// The one layout every screen of the run keeps: the head block above row 8,
// the work area, the foot block from row 19 with the status row, and the
// message line below it.

// The work area lies strictly between these two border rows: rows 8 to 18.
inline constexpr int workAreaTop = 7;
inline constexpr int workAreaBottom = 19;
// As an area to fill: all 80 columns, or columns 2 to 79.
inline constexpr Box workArea{workAreaTop, workAreaBottom, 0, 81};
inline constexpr Box workAreaInsideSides{workAreaTop, workAreaBottom, 1, 80};

// The rows the conversion list scrolls in: the whole work area.
inline constexpr int listTopRow = workAreaTop + 1;
inline constexpr int listBottomRow = workAreaBottom - 1;

// The clock and the lock-key letters S, N and C.
inline constexpr int statusRow = 21;
inline constexpr int scrollLockColumn = 65;
inline constexpr int numLockColumn = 66;
inline constexpr int capsLockColumn = 67;
// The clock starts a third of its width before this column: an 8-character
// time at column 71.
inline constexpr int clockAnchorColumn = 73;

// Help texts and messages; row 25 stays blank.
inline constexpr int messageRow = 24;
// Where a message's " Taste! " hint starts.
inline constexpr int keyHintColumn = 72;

}  // namespace layout
}  // namespace rur
