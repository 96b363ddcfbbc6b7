import QtQuick
import Velmora
import Velmora.Onboarding
import Velmora.OnboardingKit

// Every piece of the set-up kit in its states, named for the tests; taps are written to `calls`.
Rectangle {
    id: gallery
    color: Onb.page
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
                OnbButton { objectName: "button-live"; label: "Continue"; icon: "arrow-forward"; onTap: () => gallery.record("button-live") }
                OnbButton { objectName: "button-busy"; label: "Checking"; icon: "arrow-forward"; busy: true; onTap: () => gallery.record("button-busy") }
                OnbButton { objectName: "button-busy-none"; label: "Checking"; icon: "arrow-forward"; busy: true }
                OnbButton { objectName: "button-none"; label: "Continue"; icon: "arrow-forward" }
            }
            OnbButton { objectName: "button-expand"; label: "Sign in and continue"; expand: true; onTap: () => gallery.record("button-expand") }
            Flow {
                width: parent.width
                spacing: 12
                OnbGhostButton { objectName: "ghost-icon"; label: "Back"; icon: "arrow-back"; onTap: () => gallery.record("ghost-icon") }
                OnbGhostButton { objectName: "ghost-plain"; label: "Skip for now"; onTap: () => gallery.record("ghost-plain") }
                OnbGhostButton { objectName: "ghost-none"; label: "Skip for now" }
                OnbLink { objectName: "link-live"; label: "Create one"; tapActive: true; onTapped: gallery.record("link") }
                OnbLink { objectName: "link-dead"; label: "Forgot password?"; color: Onb.muted; size: 12.5 }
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
                back: OnbGhostButton { label: "Back"; icon: "arrow-back"; onTap: () => gallery.record("back") }
                actions: [
                    OnbLink { label: "Skip"; tapActive: true; onTapped: gallery.record("skip") },
                    OnbButton { label: "Continue"; icon: "arrow-forward"; onTap: () => gallery.record("continue") }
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
                    decoration: Onb.card({ shadow: false, fill: Onb.blueTint, radius: 12 })
                    OnbText { anchors.centerIn: parent; text: "Card without shadow" }
                }
            }
        }
    }
}
