import QtQuick
import Velmora
import Velmora.Onboarding
import Velmora.OnboardingKit

// A numbered row of a side card: a 24 circle in the blue tint with its number, a title (13.5, semibold)
// and a line (12, faint).
//   number; title; line.
Item {
    id: row
    property int number: 1
    property string title: ""
    property string line: ""
    width: parent ? parent.width : implicitWidth
    implicitHeight: Math.max(24, texts.height)

    Rectangle {
        width: 24
        height: 24
        radius: 12
        color: AppColors.blueTint
        OnbText {
            anchors.centerIn: parent
            text: String(row.number)
            textStyle: AppTypography.text(12, { color: AppColors.onboardingBrandInk, weight: 700 })
        }
    }
    Column {
        id: texts
        x: 24 + 12
        width: Math.max(0, row.width - x)
        spacing: 2
        OnbText {
            width: parent.width
            text: row.title
            textStyle: AppTypography.text(13.5, { weight: 600 })
            wrapMode: Text.Wrap
        }
        OnbText {
            width: parent.width
            text: row.line
            textStyle: AppTypography.text(12, { color: AppColors.faint, height: 1.4 })
            wrapMode: Text.Wrap
        }
    }
}
