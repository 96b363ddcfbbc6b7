import QtQuick
import Velmora
import Velmora.Onboarding
import Velmora.OnboardingKit

// The head of a set-up page, left aligned: the kicker (11, brand blue, spaced), 11 below the title
// (AppTypography.onboardingTitle), 11 below the subtitle (AppTypography.onboardingBody).
Column {
    id: header
    objectName: "onbHeader"
    property string kicker: ""
    property string title: ""
    property string subtitle: ""
    width: parent ? parent.width : implicitWidth
    spacing: 11

    OnbText {
        objectName: "onbHeaderKicker"
        width: header.width
        text: header.kicker
        textStyle: AppTypography.text(11, { color: AppColors.onboardingBrandInk, weight: 600, spacing: 1.8 })
        wrapMode: Text.Wrap
    }
    OnbText {
        objectName: "onbHeaderTitle"
        width: header.width
        text: header.title
        textStyle: AppTypography.onboardingTitle
        wrapMode: Text.Wrap
    }
    OnbText {
        objectName: "onbHeaderSubtitle"
        width: header.width
        text: header.subtitle
        textStyle: AppTypography.onboardingBody
        wrapMode: Text.Wrap
    }
}
