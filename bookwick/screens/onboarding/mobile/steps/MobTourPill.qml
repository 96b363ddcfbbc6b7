import QtQuick
import Velmora
import Velmora.Onboarding
import Velmora.OnboardingKit

// A rounded label in bold type.
Rectangle {
    id: pill
    property string text
    property color fillTone: AppColors.tourPanel
    property color textTone: AppColors.tourGrey
    property real padX: 9
    property real padY: 4
    property real textSize: 11
    radius: 999
    color: fillTone
    implicitWidth: label.implicitWidth + 2 * padX
    implicitHeight: label.implicitHeight + 2 * padY
    width: implicitWidth
    height: implicitHeight
    OnbText {
        id: label
        anchors.centerIn: parent
        text: pill.text
        textStyle: AppTypography.text(pill.textSize, { weight: 700, color: pill.textTone })
    }
}
