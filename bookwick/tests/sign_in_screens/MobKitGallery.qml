import QtQuick
import Velmora
import Velmora.Onboarding
import Velmora.OnboardingKit

// Every piece of the phone kit in its states, named for the tests; taps are written to `calls`.
Rectangle {
    id: gallery
    color: AppColors.background
    property var calls: []
    function record(what) { calls = calls.concat([what]) }
    // A provider's mark for the sign-in buttons.
    component Dot: Item {
        objectName: "mobSocialLogo"
        property color tint
        Rectangle { anchors.fill: parent; radius: 9; color: parent.tint }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.height + 40
        Column {
            id: column
            x: 20
            y: 20
            width: gallery.width - 40
            spacing: 14

            PageBar { look: OnbLooks.phoneBar; objectName: "bar-back"; title: "Create account"; backShown: true; onBackTapped: gallery.record("back") }
            PageBar {
                look: OnbLooks.phoneBar
                objectName: "bar-plain"
                title: "Sign in"
                trailing: OnbLink { label: "Help"; tapActive: true; onTapped: gallery.record("help") }
            }
            VButton { role: VButton.Primary; look: OnbLooks.phone; objectName: "button-live"; text: "Continue"; iconName: "arrow-forward"; onTapped: gallery.record("button-live") }
            VButton { role: VButton.Primary; look: OnbLooks.phone; objectName: "button-busy"; text: "Signing in"; iconName: "arrow-forward"; busy: true; onTapped: gallery.record("button-busy") }
            VButton { role: VButton.Primary; look: OnbLooks.phone; objectName: "button-none"; text: "Continue"; iconName: "arrow-forward"; active: false }
            VButton { role: VButton.Secondary; look: OnbLooks.phoneOutline; objectName: "outline-live"; text: "Use e-mail instead"; iconName: "mail"; onTapped: gallery.record("outline-live") }
            VButton { role: VButton.Secondary; look: OnbLooks.phoneOutline; objectName: "outline-none"; text: "Use e-mail instead"; iconName: "mail"; active: false }
            VButton {
                objectName: "social-live"
                look: OnbLooks.phoneSocial
                text: "Continue with Google"
                icon: Component { Dot { tint: AppColors.brand } }
                onTapped: gallery.record("social-live")
            }
            VButton {
                objectName: "social-busy"
                look: OnbLooks.phoneSocial
                text: "Continue with Google"
                busy: true
                icon: Component { Dot { tint: AppColors.brand } }
                onTapped: gallery.record("social-busy")
            }
            VButton {
                objectName: "social-none"
                look: OnbLooks.phoneSocial
                text: "Continue with Apple"
                active: false
                icon: Component { Dot { tint: AppColors.textPrimary } }
            }
            MobField {
                objectName: "field-plain"
                label: "Work email"
                icon: "mail"
                hint: "you@company.com"
                keyboardType: Qt.ImhEmailCharactersOnly
                validator: (text) => text.indexOf("@") < 0 ? "Enter a valid email" : ""
                onSubmit: text => gallery.record("submit " + text)
            }
            MobField {
                objectName: "field-password"
                label: "Password"
                icon: "lock"
                obscure: true
                text: "secret"
                trailing: OnbLink { label: "Show"; size: 12 }
            }
            MobField { objectName: "field-off"; label: "Company"; icon: "building"; enabled: false; text: "Asha Traders" }
            MobLinkLine { objectName: "line-live"; lead: "Already have an account?"; linkText: "Sign in"; linkActive: true; onLinkTapped: gallery.record("link") }
            MobLinkLine { objectName: "line-dead"; lead: "Didn't get the code?"; linkText: "Resend" }
            Item {
                width: parent.width
                height: narrowLine.height
                MobLinkLine {
                    id: narrowLine
                    objectName: "line-narrow"
                    width: 150
                    anchors.horizontalCenter: parent.horizontalCenter
                    lead: "Already have an account?"
                    linkText: "Sign in"
                    linkActive: true
                    onLinkTapped: gallery.record("narrow link")
                }
            }
            MobCard {
                objectName: "card-default"
                width: parent.width
                height: 60
                OnbText { anchors.centerIn: parent; text: "A card"; textStyle: AppTypography.text(13) }
            }
            MobCompact {
                objectName: "compact"
                width: parent.width
                Column {
                    width: parent.width
                    spacing: 10
                    VButton { role: VButton.Primary; look: OnbLooks.phoneCompact; objectName: "compact-button"; text: "Compact"; onTapped: gallery.record("compact") }
                    VButton { role: VButton.Secondary; look: OnbLooks.phoneOutline; objectName: "compact-outline"; text: "Compact outline"; onTapped: {} }
                    VButton {
                        look: OnbLooks.phoneSocialCompact
                        objectName: "compact-social"
                        text: "Google"
                        icon: Component { Item {} }
                        onTapped: {}
                    }
                    MobField { objectName: "compact-field"; label: "Compact field"; icon: "mail" }
                }
            }
        }
    }
}
