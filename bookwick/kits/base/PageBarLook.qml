import QtQml

// An area's look for the kit's page bar, held once in the area's looks and handed to every bar drawn in it
// (`PageBar { look: QbLooks.bar; title: "Sales" }`). A bar with a look draws in the area's palette; each value
// left unset keeps the bar's own, and a value the bar is given at its call site wins over the look's.
// The names are PageBar's (see there); these are the look's alone:
//   backFill, backEdge: the fill and edge of a back control that has them; lineShown (false: no bottom line); topPad: room kept above the controls, which centre below it;
//   maxHeight: the most the bar grows to for a wrapped title; endInset: from the end to the trailing items
//   and actions; titleStart: the title's start without a back control; wrapsOneLine (false: a one-line
//   title is cut, not wrapped); clipsWrapped: a bar with a wrapped title clips it; fillsWidth: the bar is
//   as wide as its parent unless told; wideFrom: the width from which the bar shows wideLead in place of
//   the title; barName, trailingName: objectNames of the bar and of its trailing items' slot.
// Components the bar makes once and places (each given the bar as `bar`): backMark, the area's back
// control (its drawing and its tap, which calls bar.goBack()); actionMark, an action's drawing (given
// `kind` too), centred in the action's 44 square; wideLead, what a wide bar shows after the back control.
QtObject {
    property var fill
    property var lineColor
    property var lineShown
    property var accent
    property var backFill
    property var backEdge
    property var titleStyle
    property var titleName
    property var minHeight
    property var maxHeight
    property var titleRoom
    property var topPad
    property var backInset
    property var backName
    property var backShown
    property var backIcon
    property var titleGap
    property var titleStart
    property var titleEnd
    property var endInset
    property var wrapsOneLine
    property var clipsWrapped
    property var fillsWidth
    property var backNavigates
    property var wideFrom
    property var barName
    property var trailingName
    property var z
    property Component backMark: null
    property Component actionMark: null
    property Component wideLead: null
}
