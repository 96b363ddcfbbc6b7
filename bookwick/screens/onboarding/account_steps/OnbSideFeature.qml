import QtQuick
import Velmora
import Velmora.Onboarding
import Velmora.OnboardingKit

// One row of a step's side panel: an icon chip (42, corners 13, icon 19), then a title (15, semibold)
// and a line (13, muted) beside it.
//   entry: {icon, ink, fill, title, line}.
Item {
    id: row
    property var entry: ({})
    width: parent ? parent.width : implicitWidth
    implicitHeight: Math.max(42, texts.height)

    OnbIconChip {
        objectName: "onbFeatureChip"
        icon: row.entry.icon || ""
        background: row.entry.fill || AppColors.blueTint
        iconColor: row.entry.ink || AppColors.onboardingBrandInk
        boxSize: 42
        radius: 13
        iconSize: 19
    }
    Column {
        id: texts
        x: 42 + 16
        width: Math.max(0, row.width - x)
        spacing: 4
        OnbText {
            objectName: "onbFeatureTitle"
            width: parent.width
            text: row.entry.title || ""
            textStyle: AppTypography.text(15, { weight: 600 })
            wrapMode: Text.Wrap
        }
        OnbText {
            objectName: "onbFeatureLine"
            width: parent.width
            text: row.entry.line || ""
            textStyle: AppTypography.text(13, { color: AppColors.onboardingMuted, height: 1.5 })
            wrapMode: Text.Wrap
        }
    }
}
