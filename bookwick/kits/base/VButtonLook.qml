import QtQml

// An area's look for the kit's button, held once and handed to every button drawn in it
// (`VButton { look: OnbLooks.ghost }`). Each value left unset keeps the button role's own; a value the
// button is given at its call site wins over the look's. The names are VButton's (see there).
QtObject {
    property var font
    property var color
    property var inactiveColor
    property var fill
    property var accent
    property var inactiveFillOpacity
    property var inkFollowsColor
    property var snugLabel
    property var busyStaysLive
    property var iconNaturalSize
    property var lineHeight
    property var lineFills
    property var lineWraps
    property var inactiveFill
    property var hoverFill
    property var pressFill
    property var ink
    property var inkHoverOpacity
    property var inkPressOpacity
    property var fillDuration
    property var borderColor
    property var borderWidth
    property var inactiveBorderColor
    property var radius
    property var pill
    property var fillsWidth
    property var padding
    property var verticalPadding
    property var minHeight
    property var minWidth
    property var maxWidth
    property var inactiveOpacity
    property var elide
    property var labelInset
    property var labelLeft
    property var horizontalAlignment
    property var labelFills
    property var labelVerticalAlignment
    property var wrap
    property var ringColor
    property var focusBorderColor
    property var focusBorderWidth
    property var iconPlacement
    property var iconSize
    property var iconGap
    property var keepIconGap
    property var keepIconHeight
    property var spinnerSize
    property var spinnerGap
    property var spinnerColor
    property var spinnerPlacement
    property var lineAtStart
    property var fadesContent
    property var namelessIcon
    // The objectNames of the label, the tap area and the box, which the area's tests find them by.
    property var labelName
    property var tapName
    property var faceName
    // The button's own objectName, where its call site gives none.
    property var buttonName
    // The label's colour as a function of the fill (see VButton).
    property var colorOnFill
    // Components the button makes once and keeps (shown or hidden by its state): the icon beside the label
    // (given `name`, `size` and `color` when it has them) and the mark shown while busy (given the label's
    // `color`).
    property Component icon: null
    property Component spinner: null
    // Drawn under the box (given the box as `target`, `radius` and `button` when it has them).
    property Component glow: null
    // A mark after the label (given its `size` and the label's `color`).
    property Component endIcon: null
    property var endIconSize
    property var endIconGap
}
