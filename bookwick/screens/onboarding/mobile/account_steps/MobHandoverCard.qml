import QtQuick
import Velmora
import Velmora.Onboarding
import Velmora.Onboarding.mobile.account_steps
import Velmora.OnboardingKit

// A notice card of the phone steps in the colours its state object chose: an icon and a text.
//   card: {icon, text, fill, edge, ink}.
Rectangle {
    id: card
    property var card: ({})
    width: parent ? parent.width : implicitWidth
    implicitHeight: Math.max(18, cardText.implicitHeight) + 28
    radius: 14
    color: card.card.fill || AppColors.blueTint
    border.width: 1
    border.color: card.card.edge || AppColors.onboardingBorder
    MobStepIcon {
        objectName: "handoverIcon"
        x: 14
        y: 15
        name: card.card.icon || "mail"
        size: 17
        color: card.card.ink || AppColors.deepBlue
    }
    OnbText {
        id: cardText
        objectName: "handoverText"
        x: 42
        y: 14
        width: card.width - 42 - 14
        text: card.card.text || ""
        wrapMode: Text.Wrap
        textStyle: AppTypography.text(12.5, { color: card.card.ink || AppColors.deepBlue, height: 1.45 })
    }
}
