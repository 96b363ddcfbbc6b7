import QtQuick
import Velmora
import Velmora.Onboarding
import Velmora.OnboardingKit

// A column of the cash-flow card: a head (arrow, label, chevron in the column's tone), the total, a rule
// and three lines of label and amount.
//   label, icon, tone, total, lines: [[label, amount] x 3].
MobTourTile {
    id: flowColumn
    property string label
    property string icon
    property color tone
    property string total
    property var lines: []
    radius: 15
    pad: 12
    Column {
        spacing: 7
        Item {
            width: parent.width
            height: Math.max(headLabel.implicitHeight, 14)
            MobGlyph { id: arrow; anchors.verticalCenter: parent.verticalCenter; name: flowColumn.icon; size: 14; color: flowColumn.tone }
            OnbText {
                id: headLabel
                x: 18
                width: parent.width - x - 16
                anchors.verticalCenter: parent.verticalCenter
                text: flowColumn.label
                textStyle: AppTypography.text(11.5, { weight: 700, color: flowColumn.tone })
                wrapMode: Text.Wrap
            }
            MobGlyph { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; name: "chevron-right"; size: 13; color: flowColumn.tone }
        }
        OnbText {
            width: parent.width
            text: flowColumn.total
            textStyle: AppTypography.text(19, { weight: 700, color: AppColors.tourInk })
        }
        Rectangle { width: parent.width; height: 1; color: AppColors.tourBorder }
        Repeater {
            model: flowColumn.lines
            Item {
                id: line
                required property var modelData
                width: parent.width
                height: Math.max(lineLabel.implicitHeight, lineAmount.implicitHeight)
                OnbText {
                    id: lineLabel
                    width: parent.width - lineAmount.implicitWidth - 4
                    text: line.modelData[0]
                    textStyle: AppTypography.text(11, { color: AppColors.tourGrey })
                    wrapMode: Text.Wrap
                }
                OnbText {
                    id: lineAmount
                    anchors.right: parent.right
                    text: line.modelData[1]
                    textStyle: AppTypography.text(11, { weight: 700, color: AppColors.tourSlate })
                }
            }
        }
    }
}
