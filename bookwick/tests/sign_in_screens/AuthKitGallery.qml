import QtQuick
import Velmora
import Velmora.OnboardingKit
import Velmora.SignIn

// Every piece of the sign-in kit in its states, inside the page frame, named for the tests; taps and
// finished codes are written to `calls`.
Item {
    id: gallery
    property var calls: []
    property bool codeEnabled: true
    function record(what) { calls = calls.concat([what]) }

    AuthCodeInput {
        id: code
        enabled: gallery.codeEnabled
        onCompleted: (c) => gallery.record("code:" + c)
    }

    AuthShell {
        objectName: "shell"
        anchors.fill: parent
        contentWidth: 460
        title: "Sign-in kit"
        backActive: true
        onBackTapped: gallery.record("back")

        AuthHeader { title: "Create your account"; subtitle: "It takes a minute. We will email you a 6-digit code." }
        Item { height: 16 }
        AuthField {
            objectName: "field-plain"
            label: "Email"; icon: "mail"; hint: "you@example.com"; fieldName: "field-plain-input"
        }
        Item { height: 12 }
        AuthField {
            objectName: "field-error"
            label: "Password"; icon: "lock"; hidden: true; text: "abc"; errorText: "Password too short"
            trailing: AuthEye { objectName: "eye"; hidden: true; onToggled: gallery.record("eye") }
        }
        Item { height: 12 }
        AuthField { objectName: "field-disabled"; label: "Company name"; icon: "building"; text: "Rao Traders"; enabled: false }
        Item { height: 16 }
        AuthCodeField { objectName: "code"; code: code }
        Item { height: 16 }
        AuthBand { objectName: "band-info"; icon: "mail"; tone: AuthBandTone.Info; text: "Signed in with Google as gita@example.com" }
        Item { height: 8 }
        AuthBand { objectName: "band-warning"; icon: "warning"; tone: AuthBandTone.Warning; text: "Your email is not verified yet." }
        Item { height: 8 }
        AuthBand { objectName: "band-danger"; icon: "error"; tone: AuthBandTone.Danger; text: "Couldn’t save your details. Please try again in a moment, or check your connection." }
        Item { height: 16 }
        Item {
            height: linkLive.height
            AuthTextLink { id: linkLive; objectName: "link-live"; label: "Forgot password?"; tapActive: true; onTapped: gallery.record("link-live") }
            AuthTextLink { objectName: "link-none"; x: linkLive.width + 24; label: "Resend code" }
        }
        Item { height: 8 }
        AuthDivider {}
        Item { height: 12 }
        Item {
            height: google.height
            VButton { id: google; objectName: "social-live"; width: (parent.width - 12) / 2; look: OnbLooks.authSocial; iconName: "google"; text: "Google"; onTapped: gallery.record("social-live") }
            VButton { objectName: "social-none"; x: google.width + 12; width: google.width; look: OnbLooks.authSocial; iconName: "apple"; text: "Apple"; active: false }
        }

        footer: [
            VButton { role: VButton.Primary; look: OnbLooks.phone; iconName: "arrow-forward"; objectName: "primary-live"; text: "Continue"; onTapped: gallery.record("primary-live") },
            Item { height: 8 },
            VButton { role: VButton.Primary; look: OnbLooks.phone; iconName: "arrow-forward"; objectName: "primary-loading"; text: "Signing in"; busy: true; onTapped: gallery.record("primary-loading") },
            Item { height: 8 },
            AuthFooterLink { objectName: "footer-link"; question: "New to Velmora?"; linkText: "Create an account"; linkActive: true; onLinkTapped: gallery.record("footer-link") }
        ]
    }
}
