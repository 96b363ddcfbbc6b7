import QtQuick
import Velmora
import Velmora.Onboarding
import Velmora.OnboardingKit

// Every piece of the set-up kit in its states, named for the tests; taps are written to `calls`.
Rectangle {
    id: gallery
    color: AppColors.background
    property var calls: []
    function record(what) { calls = calls.concat([what]) }

    Flickable {
        anchors.fill: parent
        contentHeight: column.height + 60
        Column {
            id: column
            x: 30
            y: 30
            width: gallery.width - 60
            spacing: 16

            OnbHeader {
                objectName: "header"
                kicker: "STEP 2 OF 5"
                title: "Connect Tally"
                subtitle: "Velmora reads your books from Tally on this PC. Keep Tally open with your company loaded."
            }
            Flow {
                width: parent.width
                spacing: 12
                VButton { objectName: "button-live"; role: VButton.Primary; look: OnbLooks.primary; text: "Continue"; iconName: "arrow-forward"; onTapped: gallery.record("button-live") }
                VButton { objectName: "button-busy"; role: VButton.Primary; look: OnbLooks.primary; text: "Checking"; iconName: "arrow-forward"; busy: true; onTapped: gallery.record("button-busy") }
                VButton { objectName: "button-busy-none"; role: VButton.Primary; look: OnbLooks.primary; text: "Checking"; iconName: "arrow-forward"; busy: true; active: false }
                VButton { objectName: "button-none"; role: VButton.Primary; look: OnbLooks.primary; text: "Continue"; iconName: "arrow-forward"; active: false }
            }
            VButton { objectName: "button-expand"; role: VButton.Primary; look: OnbLooks.primary; text: "Sign in and continue"; width: parent.width; onTapped: gallery.record("button-expand") }
            Flow {
                width: parent.width
                spacing: 12
                VButton { objectName: "ghost-icon"; role: VButton.Secondary; look: OnbLooks.ghost; text: "Back"; iconName: "arrow-back"; onTapped: gallery.record("ghost-icon") }
                VButton { objectName: "ghost-plain"; role: VButton.Secondary; look: OnbLooks.ghost; text: "Skip for now"; onTapped: gallery.record("ghost-plain") }
                VButton { objectName: "ghost-none"; role: VButton.Secondary; look: OnbLooks.ghost; text: "Skip for now"; active: false }
                OnbLink { objectName: "link-live"; label: "Create one"; tapActive: true; onTapped: gallery.record("link") }
                OnbLink { objectName: "link-dead"; label: "Forgot password?"; color: AppColors.onboardingMuted; size: 12.5 }
                OnbIconChip { objectName: "chip"; icon: "building"; boxSize: 44; radius: 12; iconSize: 22 }
            }
            OnbField {
                objectName: "field"
                label: "Work email"
                icon: "mail"
                hint: "you@company.com"
                validator: (text) => text === "" ? "Enter your email" : ""
            }
            OnbNotice { objectName: "notice-error"; tone: OnbTone.Error; text: "Couldn’t sign in. Please try again." }
            OnbNotice {
                objectName: "notice-warning"
                tone: OnbTone.Warning
                text: "Tally is not answering on port 9000. Open Tally and load your company, then check again."
                link: OnbLink { label: "Check again"; size: 12.5; color: "#92400E"; tapActive: true; onTapped: gallery.record("notice link") }
            }
            OnbNotice { objectName: "notice-success"; tone: OnbTone.Success; text: "Email verified. Sign in to carry on." }
            OnbActions {
                objectName: "actions"
                back: VButton { role: VButton.Secondary; look: OnbLooks.ghost; text: "Back"; iconName: "arrow-back"; onTapped: gallery.record("back") }
                actions: [
                    OnbLink { label: "Skip"; tapActive: true; onTapped: gallery.record("skip") },
                    VButton { role: VButton.Primary; look: OnbLooks.primary; text: "Continue"; iconName: "arrow-forward"; onTapped: gallery.record("continue") }
                ]
            }
            Flow {
                width: parent.width
                spacing: 40
                OnbBox {
                    objectName: "card-shadow"
                    width: 220
                    height: 90
                    OnbText { anchors.centerIn: parent; text: "Card with shadow" }
                }
                OnbBox {
                    objectName: "card-flat"
                    width: 220
                    height: 90
                    decoration: Onb.card({ shadow: false, fill: AppColors.blueTint, radius: 12 })
                    OnbText { anchors.centerIn: parent; text: "Card without shadow" }
                }
            }
        }
    }
}
