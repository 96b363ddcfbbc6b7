import QtQuick
import QtQuick.Controls
import Velmora

// The chat's buttons: a text button in the accent colour, or an outlined one; the label wraps, grows with
// the text scale and follows the theme. `alignLeft` for the options of a question back.
Button {
    id: control
    property bool outlined: false
    property bool alignLeft: false
    property bool dark: AppTheme.dark
    readonly property real s: AppTypography.scale
    leftPadding: 12
    rightPadding: 12
    topPadding: 8
    bottomPadding: 8
    focusPolicy: Qt.StrongFocus
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()
    Accessible.name: text
    contentItem: VText {
        text: control.text
        wrapMode: Text.Wrap
        horizontalAlignment: control.alignLeft ? Text.AlignLeft : Text.AlignHCenter
        font.pixelSize: 14 * control.s
        font.weight: Font.DemiBold
        color: control.outlined ? AppColors.textPrimaryFor(control.dark) : AppColors.brandInkFor(control.dark)
    }
    background: Rectangle {
        implicitHeight: 40
        radius: 10
        color: control.down ? AppColors.lineFor(control.dark)
                            : control.hovered ? AppColors.backgroundFor(control.dark) : "transparent"
        border.width: control.visualFocus ? 2 : (control.outlined ? 1 : 0)
        border.color: control.visualFocus ? AppColors.brandInkFor(control.dark) : AppColors.lineFor(control.dark)
    }
}
