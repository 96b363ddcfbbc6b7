import QtQuick
import Velmora
import Velmora.SignIn
import Velmora.OnboardingKit

// A footer line: a grey question followed by a blue link, centred, wrapping on narrow screens.
//   question; linkText; linkActive (false: the link does nothing); linkTapped() on a tap.
MobLinkLine {
    id: line
    objectName: "authFooterLink"
    property string question
    lead: question
    size: 13.5
    leadColor: AppColors.textSecondary
    linkColor: AuthUi.accentInk
}
