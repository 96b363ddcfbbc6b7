import QtQuick
import Velmora
import Velmora.Onboarding
import Velmora.OnboardingKit

// The card under the uploader answers: the chosen answer's title and headline, then what happens next.
//   detail: {lead, headline, detail}.
Rectangle {
    id: card
    objectName: "uploader-detail"
    property var detail: ({})
    implicitHeight: column.implicitHeight + 26
    radius: 14
    color: AppColors.surface
    border.width: 1
    border.color: AppColors.onboardingBorder
    Accessible.role: Accessible.StaticText
    Accessible.name: (detail.lead || "") + (detail.headline || "")
    Column {
        id: column
        x: 14
        y: 13
        width: card.width - 28
        spacing: 6
        OnbText {
            objectName: "uploaderDetailTitle"
            width: parent.width
            wrapMode: Text.Wrap
            text: (card.detail.lead || "") + (card.detail.headline || "")
            textStyle: AppTypography.text(13.5, { weight: 600 })
        }
        OnbText {
            objectName: "uploaderDetailText"
            width: parent.width
            wrapMode: Text.Wrap
            text: card.detail.detail || ""
            textStyle: AppTypography.text(12.5, { color: AppColors.onboardingMuted, height: 1.45 })
        }
    }
}
