import QtQuick
import Velmora
import Velmora.SignIn

// "OR" between two thin rules.
Item {
    id: divider
    objectName: "authDivider"
    implicitHeight: word.implicitHeight
    height: implicitHeight
    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: (divider.width - word.implicitWidth) / 2 - 14
        height: 1
        color: AppColors.divider
    }
    VText {
        id: word
        objectName: "authDividerText"
        anchors.centerIn: parent
        text: "OR"
        font.pixelSize: 11.5 * AppTypography.scale
        font.weight: Font.Bold
        font.letterSpacing: 1.6
        color: AuthUi.muted
    }
    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        x: divider.width - width
        width: (divider.width - word.implicitWidth) / 2 - 14
        height: 1
        color: AppColors.divider
    }
}
