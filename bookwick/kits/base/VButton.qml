pragma ComponentBehavior: Bound
import QtQuick
import Velmora

// The one button. Its role says how it is drawn; an area gives its looks as parameters (a palette's text
// style, fill, border, sizes), never as a button of its own.
//   role: VButton.Primary (filled), Secondary (outlined), Text (the label alone), Chip (a pill), Icon (the
//   `icon` drawn iconSize square, no label, given iconName), Footer (a text action as wide as its container: the label centred
//   and wrapping, 48 high at least, faded when inactive); text: the label; tip: the tooltip while hovered, and the accessible
//   name when given; active: takes taps and focus (inactiveOpacity, inactiveColor, inactiveFill: its looks when not); tapped().
//   textStyle: a palette's style ({font, color}) for the label, or font and color alone; fill, borderColor,
//   borderWidth, radius: the box; padding: left and right of the label; verticalPadding; minHeight, minWidth;
//   lineHeight: the label's line height (as Text's, proportional);
//   alignment: Qt.AlignHCenter (the label centred, kept labelInset from each edge when the button is narrower)
//   or Qt.AlignLeft (at labelLeft from the left edge, `padding` unless told); wrap, horizontalAlignment, elide: the label's lines;
//   labelFills: the label spans the box's height and its width less labelInset each side, its text placed
//   in it by horizontalAlignment and centred upright (as a control whose content fills its box; with
//   labelVerticalAlignment Text.AlignTop, at verticalPadding from the top);
//   ringColor: transparent for the kit's keyboard ring, or the colour of a ring 3 px outside the edge;
//   focusBorderColor: keyboard focus shown as the box's own border in that colour, focusBorderWidth wide, in
//   place of any ring (transparent: not so);
//   labelName, tapName, faceName: the objectNames of the label, of the tap area and of the box; hoverFill,
//   pressFill: the box while hovered and while pressed (the fill unless told; a press shows its own only when
//   given); ink: a highlight of that colour laid over the box while hovered and pressed; fillDuration: how long
//   the box takes to change its fill; tipDelay: how long the pointer rests before the tooltip;
//   accessibleName: the spoken name (the tip, else the label, unless told); pill: the ends fully round (at most
//   `radius` when given; a Chip's own); fillsWidth: as wide as the parent unless given a width.
// An icon beside the label: iconPlacement Qt.AlignLeft (before it) or Qt.AlignRight (after it), iconGap from
// the label (kept without an icon when keepIconGap; the line at least iconSize high, icon or not, when keepIconHeight); iconName, given to the icon as its `name`, with the
// label's colour and iconSize (drawn at its own size when iconNaturalSize); the label then takes its measured width and the icon and label sit centred as
// one line. busy: taps are ignored and the spinner shows before the label (in the icon's place when the icon
// goes before it; an icon after the label hides), spinnerSize square, spinnerGap from the label; drawn as taking
// no taps unless busyStaysLive (then the live fill and colours stay while it is busy).
// accent: VButton.AccentFill (under an AccentScope the box takes the scope's accent and the label its ink) or
// AccentInk (the label takes the scope's accent); outside a scope, or NoAccent, the button's own colours.
// inactiveFillOpacity: the fill at that strength when the button takes no taps (unless inactiveFill is given);
// inkFollowsColor: the ink is the label's colour.
// snugLabel: a label beside an icon takes the width the text lays out at (unless told, its advance rounded up
// with 1 to spare).
// buttonName: the objectName when the call site gives none.
// colorOnFill: a function giving the label's colour for the box's fill (a label that stays legible on any
// fill the call site or a scope gives); glow: a component drawn under the box (given the box as `target`,
// the corner `radius` and the `button`), for a shadow or halo of the area's own.
// inkHoverOpacity, inkPressOpacity: the ink's strength while hovered and while pressed (0.05 and 0.12).
// endIcon: a mark after the label (a drop-down's chevron), beside the label only, endIconGap from it and
// endIconSize square (the icon's gap and size unless told), given the label's colour and its size.
// lineFills: beside an icon the label takes all the room the box leaves it (the line starts at the
// padding and a mark after the label sits at the far edge, however wide a layout makes the button).
// lineWraps: beside an icon the label wraps onto the lines it needs, in the room from where the line starts to
// the far edge less the icons' (the padding at the far edge widens the box; a narrowed box gives it to the label).
// maxWidth: never wider than that of its own (its label cut short beside an icon; a layout may still
// stretch it).
// fadesContent: without taps only the label, icon and spinner fade (to inactiveOpacity), never the box.
// spinnerColor: the spinner's colour (the label's unless told). namelessIcon: the icon beside the label shows
// without an iconName (an area's own mark, any item, drawn in the icon's place).
// spinnerPlacement: Qt.AlignRight puts the spinner after the label (where an icon after it would be) in place
// of before it. lineAtStart: the line beside icons starts at labelLeft, its label its own width, in place of
// centred. inactiveBorderColor: the border while the button is drawn as taking no taps.
// look: a VButtonLook holding an area's values for all of these once; what a call site sets wins over it.
// takeFocus(): keyboard focus to the button (as a tab to it gives).
Item {
    id: button
    enum Role { Primary, Secondary, Text, Chip, Icon, Footer }
    enum Accent { NoAccent, AccentFill, AccentInk }
    objectName: look?.buttonName ?? ""
    property int role: VButton.Text
    property VButtonLook look: null
    property string text
    property string tip: ""
    property bool active: true
    property bool busy: false
    property int accent: look?.accent ?? VButton.NoAccent
    readonly property bool accentScoped: accent !== VButton.NoAccent && AccentScope.scoped
    property real inactiveOpacity: look?.inactiveOpacity ?? (role === VButton.Footer ? 0.45 : 1)
    property var textStyle: null
    property font font: textStyle ? textStyle.font
                                  : look?.font ?? Qt.font({ family: AppTypography.family, pixelSize: Math.round(14 * AppTypography.scale),
                                                           weight: Font.DemiBold })
    property var colorOnFill: look?.colorOnFill ?? null
    property color color: textStyle ? textStyle.color
                                    : colorOnFill ? colorOnFill(fill)
                                    : accentScoped ? (accent === VButton.AccentFill ? AccentScope.inkColor : AccentScope.color)
                                    : look?.color ?? (role === VButton.Primary ? AppColors.inkOnFill : AppColors.brandInk)
    property color inactiveColor: look?.inactiveColor ?? color
    property color fill: accentScoped && accent === VButton.AccentFill ? AccentScope.color
                       : look?.fill ?? (role === VButton.Primary ? AppColors.brand : role === VButton.Chip ? AppColors.pillBg : "transparent")
    property color inactiveFill: look?.inactiveFill ?? (inactiveFillOpacity < 1 ? Qt.rgba(fill.r, fill.g, fill.b, fill.a * inactiveFillOpacity) : fill)
    property real inactiveFillOpacity: look?.inactiveFillOpacity ?? 1
    property color hoverFill: look?.hoverFill ?? fill
    property color pressFill: look?.pressFill ?? fill
    property bool inkFollowsColor: look?.inkFollowsColor ?? false
    property color ink: inkFollowsColor ? color : look?.ink ?? "transparent"
    property real inkHoverOpacity: look?.inkHoverOpacity ?? 0.05
    property real inkPressOpacity: look?.inkPressOpacity ?? 0.12
    property int fillDuration: look?.fillDuration ?? 0
    property int tipDelay: 500
    property string accessibleName: tip !== "" ? tip : text
    property color borderColor: look?.borderColor ?? (role === VButton.Secondary ? button.color : "transparent")
    property color inactiveBorderColor: look?.inactiveBorderColor ?? borderColor
    property real borderWidth: look?.borderWidth ?? (role === VButton.Secondary ? 1 : 0)
    property bool pill: look?.pill ?? role === VButton.Chip
    property real radius: pill ? Math.min(look?.radius ?? height / 2, height / 2)
                               : look?.radius ?? (role === VButton.Text || role === VButton.Footer ? 0 : 8)
    property real padding: look?.padding ?? (role === VButton.Text ? 8 : role === VButton.Footer ? 16 : 14)
    property real verticalPadding: look?.verticalPadding ?? (role === VButton.Footer ? 12 : 8)
    property real minHeight: look?.minHeight ?? (role === VButton.Text || role === VButton.Icon ? 44 : role === VButton.Footer ? 48 : 40)
    property real minWidth: look?.minWidth ?? (role === VButton.Icon ? minHeight : 0)
    property real maxWidth: look?.maxWidth ?? Infinity
    property int alignment: role === VButton.Text ? Qt.AlignLeft : Qt.AlignHCenter
    property real labelInset: look?.labelInset ?? padding
    property real labelLeft: look?.labelLeft ?? padding
    property bool wrap: look?.wrap ?? role === VButton.Footer
    property int horizontalAlignment: look?.horizontalAlignment ?? (role === VButton.Footer ? Text.AlignHCenter : Text.AlignLeft)
    property int elide: look?.elide ?? Text.ElideNone
    property bool labelFills: look?.labelFills ?? false
    property int labelVerticalAlignment: look?.labelVerticalAlignment ?? Text.AlignVCenter
    property color ringColor: look?.ringColor ?? "transparent"
    property color focusBorderColor: look?.focusBorderColor ?? "transparent"
    property real focusBorderWidth: look?.focusBorderWidth ?? 2
    readonly property bool focusBorderShown: focusBorderColor.a > 0 && AppFocus.fromKeyboard && tap.activeFocus
    property Component icon: look?.icon ?? null
    property real iconSize: look?.iconSize ?? 18 * AppTypography.scale
    property int iconPlacement: look?.iconPlacement ?? Qt.AlignCenter
    property string iconName: ""
    property real iconGap: look?.iconGap ?? 8
    property bool keepIconGap: look?.keepIconGap ?? false
    property bool keepIconHeight: look?.keepIconHeight ?? false
    property Component spinner: look?.spinner ?? null
    property int spinnerPlacement: look?.spinnerPlacement ?? Qt.AlignLeft
    property bool lineAtStart: look?.lineAtStart ?? false
    property color spinnerColor: look?.spinnerColor ?? shownColor
    property bool fadesContent: look?.fadesContent ?? false
    property bool namelessIcon: look?.namelessIcon ?? false
    readonly property real contentOpacity: !active && fadesContent ? inactiveOpacity : 1
    property Component glow: look?.glow ?? null
    property Component endIcon: look?.endIcon ?? null
    property real endIconSize: look?.endIconSize ?? iconSize
    property real endIconGap: look?.endIconGap ?? iconGap
    property real spinnerSize: look?.spinnerSize ?? iconSize
    property real spinnerGap: look?.spinnerGap ?? iconGap
    property string labelName: look?.labelName ?? ""
    property string tapName: look?.tapName ?? ""
    property string faceName: look?.faceName ?? ""
    property bool fillsWidth: look?.fillsWidth ?? false
    property bool snugLabel: look?.snugLabel ?? false
    property bool busyStaysLive: look?.busyStaysLive ?? false
    property bool iconNaturalSize: look?.iconNaturalSize ?? false
    property real lineHeight: look?.lineHeight ?? 1
    property bool lineFills: look?.lineFills ?? false
    property bool lineWraps: look?.lineWraps ?? false
    readonly property real lineLabelWidth: snugLabel ? lineLabel.implicitWidth : Math.ceil(lineMetrics.advanceWidth) + 1
    signal tapped()

    readonly property bool centred: alignment !== Qt.AlignLeft
    width: fillsWidth && parent ? parent.width : implicitWidth
    // Takes taps now: active and not busy.
    readonly property bool live: active && !busy
    // Drawn as taking taps: live, or busy where the look keeps the live colours while busy.
    readonly property bool looksLive: live || (busy && busyStaysLive)
    readonly property color shownColor: looksLive ? color : inactiveColor
    // The icon and label as one centred line (an icon placed beside the label).
    readonly property bool beside: iconPlacement === Qt.AlignLeft || iconPlacement === Qt.AlignRight
    readonly property bool iconShown: icon !== null && (!beside || ((iconName !== "" || namelessIcon) && !(busy && spinner !== null && iconPlacement === Qt.AlignRight)))
    readonly property bool spinnerShown: busy && spinner !== null
    implicitHeight: Math.max(minHeight, (role === VButton.Icon ? iconSize
                                         : beside ? Math.max(labelled ? lineLabel.implicitHeight : 0, keepIconHeight || iconShown || spinnerShown ? sideSlotHeight : 0)
                                                  : labelText.implicitHeight)
                                        + 2 * verticalPadding)
    opacity: active || fadesContent ? 1 : inactiveOpacity
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    readonly property color shownFill: !looksLive && !Qt.colorEqual(inactiveFill, fill) ? inactiveFill
                                     : tap.pressed && !Qt.colorEqual(pressFill, fill) ? pressFill : hover.hovered ? hoverFill : fill

    // The glow is made again when the look changes it. One going (or the button going) lets go of the box
    // first: it outlives its bindings' context for a moment and must not be woken by the box going too.
    property Item shownGlow: null
    function dropGlow() {
        if (!shownGlow) return
        if ("target" in shownGlow) shownGlow.target = null
        shownGlow.destroy()
        shownGlow = null
    }
    function makeGlow() {
        dropGlow()
        if (!glow) return
        shownGlow = glow.createObject(glowHolder)
        if ("target" in shownGlow) shownGlow.target = face
        if ("radius" in shownGlow) shownGlow.radius = Qt.binding(() => button.radius)
        if ("button" in shownGlow) shownGlow.button = button
    }
    onGlowChanged: makeGlow()
    Component.onCompleted: if (glow && !shownGlow) makeGlow()
    Component.onDestruction: dropGlow()
    Item { id: glowHolder }
    Rectangle {
        id: face
        objectName: button.faceName
        anchors.fill: parent
        visible: button.shownFill.a > 0 || (button.borderWidth > 0 && button.borderColor.a > 0) || button.focusBorderShown
        color: button.shownFill
        radius: button.radius
        border.color: button.focusBorderShown ? button.focusBorderColor : button.looksLive ? button.borderColor : button.inactiveBorderColor
        border.width: button.focusBorderShown ? button.focusBorderWidth : button.borderWidth
        Behavior on color { enabled: button.fillDuration > 0; ColorAnimation { duration: button.fillDuration } }
    }
    VText {
        id: labelText
        objectName: button.beside ? "" : button.labelName
        enabled: button.live
        visible: button.role !== VButton.Icon && !button.beside
        opacity: button.contentOpacity
        x: button.labelFills ? button.labelInset : button.labelLeft
        y: button.labelFills && button.labelVerticalAlignment !== Text.AlignVCenter ? button.verticalPadding : 0
        anchors.horizontalCenter: button.centred && !button.labelFills ? parent.horizontalCenter : undefined
        anchors.verticalCenter: button.labelFills ? undefined : parent.verticalCenter
        height: !button.labelFills ? undefined
              : button.labelVerticalAlignment === Text.AlignVCenter ? button.height : button.height - 2 * button.verticalPadding
        verticalAlignment: button.labelFills ? button.labelVerticalAlignment : Text.AlignTop
        width: button.labelFills ? button.width - 2 * button.labelInset
             : button.centred ? Math.min(implicitWidth, button.width - 2 * button.labelInset)
             : button.wrap ? button.width - button.labelLeft - button.padding : implicitWidth
        text: button.beside ? "" : button.text
        font: button.font
        color: button.active ? button.color : button.inactiveColor
        wrapMode: button.wrap ? Text.Wrap : Text.NoWrap
        lineHeight: button.lineHeight
        horizontalAlignment: button.horizontalAlignment
        elide: button.elide
    }
    Loader {
        anchors.centerIn: parent
        opacity: button.contentOpacity
        width: button.iconSize
        height: button.iconSize
        active: button.icon !== null && !button.beside
        sourceComponent: button.icon
        // The Icon role's one icon takes the button's name, size and colour for it, as an icon beside a label does.
        onLoaded: if (button.role === VButton.Icon) button.giveIcon(item)
    }

    // Beside: the spinner (in a place of its own unless the icon goes before the label), the icon, the label
    // at its measured width, as one line centred in the box.
    readonly property bool iconBefore: beside && iconPlacement === Qt.AlignLeft
    readonly property bool spinnerAfter: beside && spinner !== null && spinnerPlacement === Qt.AlignRight
    readonly property bool spinnerApart: spinner !== null && !iconBefore && !spinnerAfter
    // The spinner shows in the icon's place before the label.
    readonly property bool spinnerInSlot: iconBefore && !spinnerAfter
    readonly property bool slotShown: iconBefore && (iconShown || (spinnerShown && spinnerInSlot))
    // Without a label the icon or spinner stands alone: no gap after it, and the line is its height.
    readonly property bool labelled: text !== ""
    // The icon beside the label: iconSize square, or its own size when iconNaturalSize (the spinner in its
    // place keeps iconSize).
    readonly property Item sideIcon: iconBefore ? leadIcon.item as Item : trailIcon.item as Item
    readonly property bool sideNatural: iconNaturalSize && !(spinnerInSlot && spinnerShown)
    readonly property real sideSlotWidth: sideNatural ? (sideIcon ? sideIcon.implicitWidth : 0) : iconSize
    readonly property real sideSlotHeight: sideNatural ? (sideIcon ? sideIcon.implicitHeight : 0) : iconSize
    readonly property real leadWidth: (spinnerShown && spinnerApart ? spinnerSize + spinnerGap : 0)
                                      + (iconBefore ? (slotShown ? sideSlotWidth : 0) + (labelled && (slotShown || keepIconGap) ? iconGap : 0) : 0)
    readonly property real trailWidth: (beside && !iconBefore && iconShown ? iconGap + sideSlotWidth : 0)
                                       + (spinnerShown && spinnerAfter ? spinnerGap + spinnerSize : 0)
                                       + (beside && endIcon !== null ? endIconGap + endIconSize : 0)
    implicitWidth: Math.min(maxWidth, Math.max(minWidth, role === VButton.Icon ? 0
                                      : beside ? leadWidth + button.lineLabelWidth + trailWidth + 2 * padding
                                               : labelText.implicitWidth + 2 * padding))
    TextMetrics {
        id: lineMetrics
        font: button.font
        text: button.beside ? button.text : ""
    }
    function giveIcon(item) {
        // An icon that names its own mark (a look's "more" dots) keeps it while the button names none.
        if ("name" in item) {
            const own = item.name
            item.name = Qt.binding(() => button.iconName !== "" ? button.iconName : own)
        }
        if ("size" in item) item.size = Qt.binding(() => button.iconSize)
        if ("color" in item) item.color = Qt.binding(() => button.shownColor)
    }
    function giveSpinner(item) {
        if ("color" in item) item.color = Qt.binding(() => button.spinnerColor)
    }
    // Keyboard focus to the button's own tap area (a dialog's default action on opening).
    function takeFocus() { tap.forceActiveFocus() }
    // Taking no taps, the label and icon say so too (to assistive tools and the contrast check).
    Row {
        id: line
        enabled: button.live
        visible: button.beside
        opacity: button.contentOpacity
        readonly property bool atStart: button.lineFills || button.lineAtStart
        anchors.centerIn: atStart ? undefined : parent
        anchors.left: atStart ? parent.left : undefined
        anchors.leftMargin: button.lineFills ? button.padding : button.labelLeft
        anchors.verticalCenter: atStart ? parent.verticalCenter : undefined
        Loader {
            anchors.verticalCenter: parent.verticalCenter
            visible: button.spinnerShown && button.spinnerApart
            width: visible ? button.spinnerSize : 0
            height: button.spinnerSize
            active: button.beside && button.spinnerApart
            sourceComponent: button.spinner
            onLoaded: button.giveSpinner(item)
        }
        Item { width: button.spinnerShown && button.spinnerApart ? button.spinnerGap : 0; height: 1 }
        Item {
            anchors.verticalCenter: parent.verticalCenter
            visible: button.iconBefore && (button.icon !== null || (button.spinner !== null && button.spinnerInSlot))
            width: button.slotShown ? button.sideSlotWidth : 0
            height: button.sideSlotHeight
            Loader {
                id: leadIcon
                anchors.fill: button.iconNaturalSize ? undefined : parent
                visible: button.iconShown && !(button.spinnerShown && button.spinnerInSlot)
                active: button.iconBefore && button.icon !== null
                sourceComponent: button.icon
                onLoaded: button.giveIcon(item)
            }
            Loader {
                anchors.fill: parent
                visible: button.spinnerShown
                active: button.spinnerInSlot && button.spinner !== null
                sourceComponent: button.spinner
                onLoaded: button.giveSpinner(item)
            }
        }
        Item { width: button.iconBefore && button.labelled && (button.slotShown || button.keepIconGap) ? button.iconGap : 0; height: 1 }
        VText {
            id: lineLabel
            objectName: button.beside ? button.labelName : ""
            anchors.verticalCenter: parent.verticalCenter
            readonly property real room: Math.max(0, button.width - (button.lineWraps ? (line.atStart && !button.lineFills ? button.labelLeft : button.padding)
                                                                                      : 2 * button.padding)
                                                     - button.leadWidth - button.trailWidth)
            width: button.lineFills ? room : Math.min(button.lineLabelWidth, room)
            text: button.beside ? button.text : ""
            font: button.font
            color: button.shownColor
            elide: button.elide
            maximumLineCount: button.lineWraps ? 2147483647 : 1
            wrapMode: button.lineWraps ? Text.Wrap : Text.NoWrap
            lineHeight: button.lineHeight
            // A taller line keeps its text in the middle of it.
            verticalAlignment: button.lineHeight !== 1 ? Text.AlignVCenter : Text.AlignTop
        }
        Item { width: button.iconPlacement === Qt.AlignRight && button.iconShown ? button.iconGap : 0; height: 1 }
        Loader {
            anchors.verticalCenter: parent.verticalCenter
            id: trailIcon
            visible: button.iconPlacement === Qt.AlignRight && button.iconShown
            width: visible ? button.sideSlotWidth : 0
            height: button.sideSlotHeight
            active: button.beside && !button.iconBefore && button.icon !== null
            sourceComponent: button.icon
            onLoaded: button.giveIcon(item)
        }
        Item { width: button.spinnerShown && button.spinnerAfter ? button.spinnerGap : 0; height: 1 }
        Loader {
            anchors.verticalCenter: parent.verticalCenter
            visible: button.spinnerShown && button.spinnerAfter
            width: visible ? button.spinnerSize : 0
            height: button.spinnerSize
            active: button.spinnerAfter
            sourceComponent: button.spinner
            onLoaded: button.giveSpinner(item)
        }
        Item { width: button.endIcon !== null ? button.endIconGap : 0; height: 1 }
        Loader {
            anchors.verticalCenter: parent.verticalCenter
            width: button.endIconSize
            height: button.endIconSize
            active: button.beside && button.endIcon !== null
            visible: active
            sourceComponent: button.endIcon
            onLoaded: {
                if ("size" in item) item.size = Qt.binding(() => button.endIconSize)
                if ("color" in item) item.color = Qt.binding(() => button.shownColor)
            }
        }
    }
    // The ink: a highlight over the box and its content while hovered (faint) and pressed (stronger).
    Rectangle {
        anchors.fill: parent
        visible: button.ink.a > 0
        radius: button.radius
        color: button.ink
        opacity: !button.live ? 0 : tap.pressed ? button.inkPressOpacity : tap.containsMouse ? button.inkHoverOpacity : 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
    }
    Rectangle {
        visible: button.ringColor.a > 0 && tap.activeFocus
        anchors.fill: parent
        anchors.margins: -3
        radius: button.radius + 3
        color: "transparent"
        border.width: 2
        border.color: button.ringColor
    }
    // The tooltip is made only once the pointer has rested on the button (a long list holds many buttons),
    // never while a press is being delivered: a popup made then takes the press from the button.
    property bool tipDue: false
    HoverHandler {
        id: hover
        enabled: button.tip !== "" || !Qt.colorEqual(button.hoverFill, button.fill)
        onHoveredChanged: {
            button.tipDue = false
            if (hovered && button.tip !== "") tipTimer.restart()
            else tipTimer.stop()
        }
    }
    Timer { id: tipTimer; interval: Math.max(1, button.tipDelay); onTriggered: button.tipDue = true }
    BoundLoader {
        active: button.tipDue && hover.hovered && button.tip !== ""
        sourceComponent: VToolTip { parent: button; text: button.tip; visible: true; delay: 0 }
    }
    VTapArea {
        id: tap
        objectName: button.tapName
        enabled: button.live
        ringShown: button.ringColor.a === 0 && button.focusBorderColor.a === 0
        hoverShown: button.ink.a > 0
        Accessible.name: button.accessibleName
        onTapped: button.tapped()
    }
}
