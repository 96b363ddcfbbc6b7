import QtQuick
import Velmora

// The one button. Its role says how it is drawn; an area gives its looks as parameters (a palette's text
// style, fill, border, sizes), never as a button of its own.
//   role: VButton.Primary (filled), Secondary (outlined), Text (the label alone), Chip (a pill), Icon (the
//   `icon` drawn iconSize square, no label), Footer (a text action as wide as its container: the label centred
//   and wrapping, 48 high at least, faded when inactive); text: the label; tip: the tooltip while hovered, and the accessible
//   name when given; active: takes taps and focus (inactiveOpacity, inactiveColor: its looks when not); tapped().
//   textStyle: a palette's style ({font, color}) for the label, or font and color alone; fill, borderColor,
//   borderWidth, radius: the box; padding: left and right of the label; verticalPadding; minHeight, minWidth;
//   alignment: Qt.AlignHCenter (the label centred, kept labelInset from each edge when the button is narrower)
//   or Qt.AlignLeft (at `padding` from the left edge); wrap, horizontalAlignment, elide: the label's lines;
//   ringColor: transparent for the kit's keyboard ring, or the colour of a ring 3 px outside the edge;
//   labelName, tapName: the objectNames of the label and of the tap area; hoverFill, pressFill: the box while
//   hovered and while pressed (the fill unless told; a press shows its own only when given); tipDelay: how long the pointer rests before the tooltip;
//   accessibleName: the spoken name (the tip, else the label, unless told).
Item {
    id: button
    enum Role { Primary, Secondary, Text, Chip, Icon, Footer }
    property int role: VButton.Text
    property string text
    property string tip: ""
    property bool active: true
    property real inactiveOpacity: role === VButton.Footer ? 0.45 : 1
    property var textStyle: null
    property font font: textStyle ? textStyle.font
                                  : Qt.font({ family: AppTypography.family, pixelSize: Math.round(14 * AppTypography.scale),
                                              weight: Font.DemiBold })
    property color color: textStyle ? textStyle.color : role === VButton.Primary ? AppColors.inkOnFill : AppColors.brandInk
    property color inactiveColor: color
    property color fill: role === VButton.Primary ? AppColors.brand : role === VButton.Chip ? AppColors.pillBg : "transparent"
    property color hoverFill: fill
    property color pressFill: fill
    property int tipDelay: 500
    property string accessibleName: tip !== "" ? tip : text
    property color borderColor: role === VButton.Secondary ? button.color : "transparent"
    property real borderWidth: role === VButton.Secondary ? 1 : 0
    property real radius: role === VButton.Text || role === VButton.Footer ? 0 : role === VButton.Chip ? height / 2 : 8
    property real padding: role === VButton.Text ? 8 : role === VButton.Footer ? 16 : 14
    property real verticalPadding: role === VButton.Footer ? 12 : 8
    property real minHeight: role === VButton.Text || role === VButton.Icon ? 44 : role === VButton.Footer ? 48 : 40
    property real minWidth: role === VButton.Icon ? minHeight : 0
    property int alignment: role === VButton.Text ? Qt.AlignLeft : Qt.AlignHCenter
    property real labelInset: padding
    property bool wrap: role === VButton.Footer
    property int horizontalAlignment: role === VButton.Footer ? Text.AlignHCenter : Text.AlignLeft
    property int elide: Text.ElideNone
    property color ringColor: "transparent"
    property Component icon: null
    property real iconSize: 18 * AppTypography.scale
    property alias labelName: labelText.objectName
    property alias tapName: tap.objectName
    signal tapped()

    readonly property bool centred: alignment !== Qt.AlignLeft
    implicitWidth: Math.max(minWidth, role === VButton.Icon ? 0 : labelText.implicitWidth + 2 * padding)
    implicitHeight: Math.max(minHeight, (role === VButton.Icon ? iconSize : labelText.implicitHeight) + 2 * verticalPadding)
    opacity: active ? 1 : inactiveOpacity
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    readonly property color shownFill: tap.pressed && !Qt.colorEqual(pressFill, fill) ? pressFill : hover.hovered ? hoverFill : fill

    Rectangle {
        anchors.fill: parent
        visible: button.shownFill.a > 0 || (button.borderWidth > 0 && button.borderColor.a > 0)
        color: button.shownFill
        radius: button.radius
        border.color: button.borderColor
        border.width: button.borderWidth
    }
    VText {
        id: labelText
        visible: button.role !== VButton.Icon
        x: button.padding
        anchors.horizontalCenter: button.centred ? parent.horizontalCenter : undefined
        anchors.verticalCenter: parent.verticalCenter
        width: button.centred ? Math.min(implicitWidth, button.width - 2 * button.labelInset)
                              : button.wrap ? button.width - 2 * button.padding : implicitWidth
        text: button.text
        font: button.font
        color: button.active ? button.color : button.inactiveColor
        wrapMode: button.wrap ? Text.Wrap : Text.NoWrap
        horizontalAlignment: button.horizontalAlignment
        elide: button.elide
    }
    Loader {
        anchors.centerIn: parent
        width: button.iconSize
        height: button.iconSize
        active: button.icon !== null
        sourceComponent: button.icon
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
    Loader {
        active: button.tipDue && hover.hovered && button.tip !== ""
        sourceComponent: VToolTip { parent: button; text: button.tip; visible: true; delay: 0 }
    }
    VTapArea {
        id: tap
        enabled: button.active
        ringShown: button.ringColor.a === 0
        Accessible.name: button.accessibleName
        onTapped: button.tapped()
    }
}
