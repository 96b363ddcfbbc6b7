pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.Onboarding
import Velmora.OnboardingKit

// The set-up wizard's step rail: the brand gradient, the brand at the top and the five step rows in the
// middle; it scrolls when the window is too short for it.
//   rows: the flow's railRows model (label, number, state and the row's colours).
WsBrandFill {
    id: rail
    objectName: "onbRail"
    property var rows: null

    Flickable {
        id: scroll
        objectName: "onbRailScroll"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: Math.max(height, brand.y + brand.height + 32 + steps.height + 40)
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds

        Item {
            width: scroll.width
            height: scroll.contentHeight
            Column {
                id: brand
                objectName: "onbRailBrand"
                x: 36
                y: 40
                width: parent.width - 72
                Rectangle {
                    width: 48
                    height: 48
                    radius: 15
                    color: AppColors.white
                    OnbText {
                        anchors.centerIn: parent
                        text: AppInfo.title.charAt(0)
                        textStyle: AppTypography.text(24, { color: AppColors.brand, weight: 800, spacing: -0.5 })
                    }
                }
                Item { width: 1; height: 16 }
                OnbText {
                    objectName: "onbRailName"
                    width: brand.width
                    text: AppInfo.title
                    textStyle: AppTypography.text(23, { color: AppColors.white, weight: 800, spacing: -0.4 })
                    wrapMode: Text.Wrap
                }
                Item { width: 1; height: 5 }
                OnbText {
                    width: brand.width
                    text: "WINDOWS CONNECTOR"
                    textStyle: AppTypography.text(10.5, { color: Qt.rgba(1, 1, 1, 0.7), weight: 600, spacing: 2.0 })
                    wrapMode: Text.Wrap
                }
            }
            // The steps sit in the middle of what is left below the brand.
            Column {
                id: steps
                objectName: "onbRailSteps"
                x: 24
                width: parent.width - 48
                spacing: 3
                y: Math.max(brand.y + brand.height + 32, (scroll.height - height) / 2)
                // Five fixed rows inside a rail that scrolls as a whole.
                // The rows stay as the wizard moves; only what they show changes.
                Repeater {
                    model: rail.rows
                    delegate: Rectangle {
                        id: row
                        required property int index
                        required property var model
                        objectName: "onbRailRow"
                        readonly property string rowState: model.state
                        width: steps.width
                        height: Math.max(46, label.implicitHeight + 20)
                        radius: 11
                        color: model.rowFill
                        Rectangle {
                            id: circle
                            x: 12
                            anchors.verticalCenter: parent.verticalCenter
                            width: 26
                            height: 26
                            radius: 13
                            color: row.model.circleFill
                            border.width: row.model.state === "upcoming" ? 1 : 0
                            border.color: row.model.circleBorder
                            WsIcon {
                                anchors.centerIn: parent
                                visible: row.model.check
                                name: "check"
                                size: 13
                                color: AppColors.white
                            }
                            OnbText {
                                objectName: "onbRailNumber"
                                anchors.centerIn: parent
                                visible: !row.model.check
                                text: row.model.number
                                textStyle: AppTypography.text(12, { color: row.model.numberInk, weight: 700 })
                            }
                        }
                        OnbText {
                            id: label
                            objectName: "onbRailLabel"
                            x: circle.x + circle.width + 12
                            width: row.width - x - 12
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.model.label
                            textStyle: AppTypography.text(13.5, { color: row.model.labelInk, weight: row.model.labelWeight })
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }
        }
    }
}
