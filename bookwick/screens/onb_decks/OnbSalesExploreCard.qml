pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.OnbDecks

// "Explore sales": two of the host's sales reports, handed back with the deck's period.
OnbCard {
    id: root
    objectName: "sales-explore-card"
    signal open(int section)
    readonly property var ctx: AppTypography.context
    padding: 0

    Column {
        width: parent.width
        Column {
            width: parent.width
            leftPadding: 16
            rightPadding: 16
            topPadding: 16
            bottomPadding: 14
            spacing: 4
            StyledText { role: "title"; text: "Explore sales" }
            StyledText {
                role: "caption"
                width: parent.width - 32
                wrapMode: Text.Wrap
                text: "More verified reports will be added here as they are ready."
            }
        }
        Repeater {
            // OnbSalesExploreSection: 0 salesChangeDrivers, 2 customers.
            model: [
                { section: 0, key: "sales-explore-salesChangeDrivers", title: "Why did Sales change?",
                  note: "Quantity \u00b7 selling rate \u00b7 change in items sold", mark: "?" },
                { section: 2, key: "sales-explore-customers", title: "Customer Sales Comparison",
                  note: "Compare customers across any two periods", mark: "\u2261" }
            ]
            delegate: Column {
                id: entry
                required property var modelData
                required property int index
                width: root.width
                Rectangle { visible: entry.index > 0; width: parent.width; height: 1; color: AppColors.border }
                Item {
                    objectName: entry.modelData.key
                    width: parent.width
                    height: Math.max(94, texts.implicitHeight + 28)
                    Accessible.role: Accessible.Button
                    Accessible.name: entry.modelData.title
                    Rectangle {
                        id: tile
                        x: 16
                        anchors.verticalCenter: parent.verticalCenter
                        width: 46
                        height: 46
                        radius: 14
                        color: Qt.rgba(AppColors.accent.r, AppColors.accent.g, AppColors.accent.b, 0.12)
                        StyledText {
                            anchors.centerIn: parent
                            text: entry.modelData.mark
                            font: AppTypography.deck(root.ctx, 22, 700, AppColors.accent).font
                            color: AppColors.accent
                        }
                    }
                    Column {
                        id: texts
                        x: tile.x + tile.width + 12
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - x - 16 - 8 - chevron.width
                        spacing: 4
                        StyledText {
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: entry.modelData.title
                            font: AppTypography.deck(root.ctx, 14.5, 600).font
                            color: AppColors.ink
                        }
                        StyledText {
                            width: parent.width
                            wrapMode: Text.Wrap
                            lineHeight: 1.4
                            text: entry.modelData.note
                            font: AppTypography.deck(root.ctx, 12.5, 400, AppColors.accent).font
                            color: AppColors.accent
                        }
                    }
                    OnbGlyph {
                        id: chevron
                        kind: "chevronDown"
                        rotation: -90
                        width: 16
                        height: 16
                        color: AppColors.accent
                        anchors.right: parent.right
                        anchors.rightMargin: 16
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    MouseArea { anchors.fill: parent; onClicked: root.open(entry.modelData.section) }
                }
            }
        }
    }
}
