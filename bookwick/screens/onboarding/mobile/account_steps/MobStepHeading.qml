import QtQuick
import Velmora
import Velmora.Onboarding
import Velmora.OnboardingKit

// A phone step's heading (size 26, bold, tight) and, 10 below, its muted sub-text.
//   title (may hold a line break); subtitle (optional); titleName, subtitleName (objectNames).
Column {
    id: heading
    property string title: ""
    property string subtitle: ""
    property string titleName: "mobStepHeading"
    property string subtitleName: "mobStepSubtitle"
    width: parent ? parent.width : implicitWidth
    spacing: 10
    OnbText {
        objectName: heading.titleName
        width: heading.width
        text: heading.title
        wrapMode: Text.Wrap
        textStyle: AppTypography.text(26, { weight: 700, spacing: -0.5, height: 1.25 })
    }
    OnbText {
        objectName: heading.subtitleName
        visible: heading.subtitle !== ""
        width: heading.width
        text: heading.subtitle
        wrapMode: Text.Wrap
        textStyle: AppTypography.text(13.5, { color: AppColors.onboardingMuted, height: 1.55 })
    }
}
