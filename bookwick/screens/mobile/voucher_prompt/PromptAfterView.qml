pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora

// The after stage: the status circle, headline and body, a pair's lines, and either the steps to Tally with
// the entry card, or (once in Tally) the bill to see again and to share.
Flickable {
    id: view
    required property var viewState
    readonly property var a: viewState.after
    readonly property real s: AppTypography.scale
    objectName: a.viewKey
    contentHeight: col.implicitHeight + 40
    clip: true

    Column {
        id: col
        x: 20
        y: 24
        width: view.width - 40
        spacing: 14

        Rectangle {
            width: 56
            height: 56
            radius: 28
            color: view.a.icon === "check" ? AppColors.brand : AppColors.infoBg
            VText {
                anchors.centerIn: parent
                text: view.a.icon === "check" ? "✓" : view.a.icon === "sync" ? "⟳" : "◷"
                font.family: "DejaVu Sans"
                font.pixelSize: 30
                color: view.a.icon === "check" ? "white" : AppColors.brandInk
            }
        }
        VText {
            objectName: "after.head"
            width: parent.width
            wrapMode: Text.Wrap
            text: view.a.headline
            font.pixelSize: 24 * view.s
            font.weight: Font.ExtraBold
            color: AppColors.textPrimary
        }
        VText {
            objectName: "after.body"
            visible: text !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: view.a.body
            font.pixelSize: 16 * view.s
            font.weight: Font.Medium
            color: AppColors.textSecondary
        }
        Repeater {
            model: view.a.pairLines
            delegate: VText {
                required property string modelData
                required property int index
                objectName: "after.pair." + index
                width: col.width
                wrapMode: Text.Wrap
                text: modelData
                font.pixelSize: 15.5 * view.s
                font.weight: Font.DemiBold
                color: AppColors.textPrimary
            }
        }
        // The categories passed over before queueing, each to add now and keep in Velmora only.
        Rectangle {
            objectName: "after.stillToDo"
            visible: view.a.stillToDoShown
            width: parent.width
            height: visible ? stillCol.implicitHeight + 20 : 0
            radius: 14
            color: AppColors.surface
            border.color: AppColors.line
            Column {
                id: stillCol
                x: 14
                y: 10
                width: parent.width - 28
                spacing: 6
                Item {
                    objectName: "after.stillToDo.toggle"
                    width: parent.width
                    height: Math.max(44, stillTitle.implicitHeight + 12)
                    Accessible.role: Accessible.Button
                    Accessible.name: "Optional details"
                    VText {
                        id: stillTitle
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 30
                        wrapMode: Text.Wrap
                        text: "Optional details"
                        font.pixelSize: 16 * view.s
                        font.weight: Font.Bold
                        color: AppColors.textPrimary
                    }
                    VText {
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: view.a.stillToDoOpen ? "▴" : "▾"
                        font.family: "DejaVu Sans"
                        font.pixelSize: 18 * view.s
                        color: AppColors.textSecondary
                    }
                    TapHandler { onTapped: view.a.toggleStillToDo() }
                }
                Repeater {
                    model: view.a.stillToDoOpen ? view.a.lateRows : null
                    delegate: Item {
                        id: late
                        required property var model
                        width: stillCol.width
                        height: Math.max(44, lateCol.implicitHeight + 10)
                        VText {
                            id: lateIcon
                            y: 6
                            text: late.model.added ? "✔" : "ⓘ"
                            font.family: "DejaVu Sans"
                            font.pixelSize: 17 * view.s
                            color: late.model.added ? AppColors.brandInk : AppColors.warningInk
                        }
                        Column {
                            id: lateCol
                            x: lateIcon.width + 10
                            y: 5
                            width: parent.width - x - (addIt.visible ? addIt.width + 8 : 0)
                            spacing: 2
                            VText {
                                width: parent.width
                                wrapMode: Text.Wrap
                                text: late.model.name
                                font.pixelSize: 15 * view.s
                                font.weight: Font.DemiBold
                                color: AppColors.textPrimary
                            }
                            VText {
                                objectName: "after.late." + late.model.rowKey
                                visible: late.model.added
                                width: parent.width
                                wrapMode: Text.Wrap
                                text: late.model.line
                                font.pixelSize: 13.5 * view.s
                                color: AppColors.textBody
                            }
                        }
                        VButton {
                            id: addIt
                            objectName: "after.add." + late.model.rowKey
                            role: VButton.Text
                            look: PromptLooks.link
                            visible: !late.model.added
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Add it"
                            onTapped: view.a.addLate(late.model.rowKey)
                        }
                    }
                }
                VText {
                    objectName: "after.stillToDo.how"
                    visible: view.a.stillToDoOpen
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: view.a.stillToDoHow
                    font.pixelSize: 13 * view.s
                    color: AppColors.textSecondary
                }
            }
        }
        Flow {
            visible: view.a.posted
            width: parent.width
            spacing: 10
            VButton {
                objectName: "after.seeBill"
                look: PromptLooks.outline
                text: "👁  " + view.a.seeLabel
                accessibleName: view.a.seeLabel
                onTapped: view.a.seeBill()
            }
            VButton {
                objectName: "after.send"
                visible: view.a.shareLabel !== ""
                look: PromptLooks.outline
                text: "⇪  " + view.a.shareLabel
                accessibleName: view.a.shareLabel
                onTapped: view.a.sendBill()
            }
        }
        Rectangle {
            objectName: "after.steps"
            visible: !view.a.posted
            width: parent.width
            height: stepsCol.implicitHeight + 28
            radius: 14
            color: AppColors.surface
            border.color: AppColors.line
            Column {
                id: stepsCol
                x: 14
                y: 14
                width: parent.width - 28
                Repeater {
                    model: view.a.steps
                    delegate: Item {
                        id: step
                        required property var model
                        readonly property var modelData: model
                        objectName: model.rowKey
                        width: stepsCol.width
                        height: Math.max(stepText.implicitHeight + (modelData.last ? 0 : 16), 36)
                        Rectangle {
                            id: dot
                            width: 20
                            height: 20
                            radius: 10
                            color: step.modelData.done ? AppColors.brand : AppColors.surface
                            border.width: step.modelData.done ? 0 : 2
                            border.color: step.modelData.current ? AppColors.brand : AppColors.textSecondary
                            VText {
                                anchors.centerIn: parent
                                visible: step.modelData.done
                                text: "✓"
                                font.family: "DejaVu Sans"
                                font.pixelSize: 12
                                color: "white"
                            }
                            BusyIndicator {
                                anchors.centerIn: parent
                                visible: step.modelData.current
                                running: visible
                                width: 14
                                height: 14
                            }
                        }
                        Rectangle {
                            visible: !step.modelData.last
                            x: 9
                            y: 22
                            width: 2
                            height: step.height - 24
                            color: step.modelData.lineBlue ? AppColors.brand : AppColors.line
                        }
                        Column {
                            id: stepText
                            x: 32
                            width: parent.width - 32
                            spacing: 2
                            VText {
                                width: parent.width
                                wrapMode: Text.Wrap
                                text: step.modelData.title
                                font.pixelSize: 15.5 * view.s
                                font.weight: Font.Bold
                                color: step.modelData.ink ? AppColors.textPrimary : AppColors.textSecondary
                            }
                            VText {
                                visible: text !== ""
                                width: parent.width
                                wrapMode: Text.Wrap
                                text: step.modelData.detail
                                font.pixelSize: 13.5 * view.s
                                font.weight: Font.Medium
                                color: AppColors.textSecondary
                            }
                        }
                    }
                }
            }
        }
        Rectangle {
            objectName: "after.entry"
            visible: !view.a.posted
            width: parent.width
            height: entryCol.implicitHeight + 28
            radius: 14
            color: AppColors.surface
            border.color: AppColors.line
            Column {
                id: entryCol
                x: 14
                y: 14
                width: parent.width - 28
                spacing: 8
                VText {
                    text: "THE ENTRY"
                    font.pixelSize: 12 * view.s
                    font.weight: Font.Bold
                    font.letterSpacing: 0.8
                    color: AppColors.textSecondary
                }
                Item {
                    width: parent.width
                    height: Math.max(amountText.implicitHeight, entryLines.implicitHeight)
                    Column {
                        id: entryLines
                        width: parent.width - (amountText.visible ? amountText.implicitWidth + 12 : 0)
                        spacing: 3
                        VText {
                            visible: text !== ""
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: view.a.entryParty
                            font.pixelSize: 17 * view.s
                            font.weight: Font.ExtraBold
                            color: AppColors.textPrimary
                        }
                        Repeater {
                            model: view.a.entryLines
                            delegate: VText {
                                required property string modelData
                                width: entryLines.width
                                wrapMode: Text.Wrap
                                text: modelData
                                font.pixelSize: 15 * view.s
                                font.weight: Font.DemiBold
                                color: AppColors.textPrimary
                            }
                        }
                        Repeater {
                            model: view.a.entryItems
                            delegate: VText {
                                required property string modelData
                                width: entryLines.width
                                wrapMode: Text.Wrap
                                text: modelData
                                font.pixelSize: 14 * view.s
                                font.weight: Font.DemiBold
                                color: AppColors.textBody
                            }
                        }
                        VText {
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: view.a.entryFoot
                            font.pixelSize: 13.5 * view.s
                            font.weight: Font.Medium
                            color: AppColors.textSecondary
                        }
                    }
                    VText {
                        id: amountText
                        visible: text !== ""
                        anchors.right: parent.right
                        text: view.a.entryAmount
                        font.pixelSize: 18 * view.s
                        font.weight: Font.ExtraBold
                        color: AppColors.textPrimary
                    }
                }
                VText {
                    objectName: "after.message"
                    visible: text !== ""
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: view.a.message
                    font.pixelSize: 13 * view.s
                    font.weight: Font.Medium
                    color: AppColors.textSecondary
                }
            }
        }
            // Last, always: what stays in Velmora only.
        Rectangle {
            objectName: "after.kept"
            visible: view.a.keptShown
            width: parent.width
            height: visible ? keptCol.implicitHeight + 28 : 0
            radius: 14
            color: AppColors.surface
            border.color: AppColors.line
            Column {
                id: keptCol
                x: 14
                y: 14
                width: parent.width - 28
                spacing: 6
                VText {
                    text: "SAVED IN VELMORA ONLY"
                    font.pixelSize: 12 * view.s
                    font.weight: Font.Bold
                    font.letterSpacing: 0.8
                    color: AppColors.textSecondary
                }
                VText {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: "Saved in Velmora only: these do not go to Tally or print on the bill."
                    font.pixelSize: 13.5 * view.s
                    color: AppColors.textBody
                }
                Repeater {
                    model: view.a.keptRows
                    delegate: Row {
                        id: keptRow
                        required property var model
                        objectName: model.rowKey
                        width: keptCol.width
                        spacing: 8
                        VText {
                            width: (keptCol.width - 8) * 5 / 11
                            wrapMode: Text.Wrap
                            text: keptRow.model.label
                            font.pixelSize: 14 * view.s
                            color: AppColors.textSecondary
                        }
                        VText {
                            width: (keptCol.width - 8) * 6 / 11
                            wrapMode: Text.Wrap
                            text: keptRow.model.value
                            font.pixelSize: 14 * view.s
                            font.weight: Font.Bold
                            color: AppColors.textPrimary
                        }
                    }
                }
            }
        }
    }
}
