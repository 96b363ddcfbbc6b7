pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora

// The bill settlement page: the amount, the server's reason, the party's bills with their "Adjust" fields,
// what stays on account and the other adjustments. Every edit goes to the state; figures are the server's.
Flickable {
    id: view
    required property var viewState
    readonly property var st: viewState.settlement
    readonly property real s: AppTypography.scale
    objectName: "settlement.bills"
    contentHeight: col.implicitHeight + 32
    clip: true
    onMovementStarted: Keyboard.hide()

    // A long list's further bills, a few after each frame.
    Connections {
        target: view.Window.window
        enabled: !view.st.complete
        function onFrameSwapped() { view.st.moreBills() }
    }

    NumberAnimation {
        id: toTop
        target: view
        property: "contentY"
        to: 0
        duration: 180
        easing.type: Easing.OutCubic
        onFinished: amountField.forceActiveFocus()
    }

    Column {
        id: col
        x: 16
        y: 16
        width: view.width - 32
        spacing: 12

        VText {
            objectName: "settlement.heading"
            width: parent.width
            text: "Set off bills"
            font.pixelSize: 20 * view.s
            font.weight: Font.ExtraBold
            color: AppColors.textPrimary
        }
        VText {
            width: parent.width
            wrapMode: Text.Wrap
            text: view.st.party
            font.pixelSize: 15.5 * view.s
            font.weight: Font.DemiBold
            color: AppColors.textBody
        }
        VText {
            objectName: "settlement.source"
            visible: text !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: view.st.source
            font.pixelSize: 13 * view.s
            color: AppColors.textSecondary
        }
        Column {
            width: parent.width
            spacing: 4
            VText {
                text: view.st.amountLabel
                font.pixelSize: 13 * view.s
                color: AppColors.textSecondary
            }
            TextField {
                id: amountField
                objectName: "settlement.amount"
                width: parent.width
                enabled: !view.st.busy
                font.family: "Inter"
                font.pixelSize: 20 * view.s
                font.weight: Font.Bold
                leftPadding: 34
                color: AppColors.textPrimary
                text: view.st.amount
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                EnterKey.type: Qt.EnterKeyDone
                onTextEdited: view.st.setAmountText(text)
                onActiveFocusChanged: view.st.setAmountFocus(activeFocus)
                onAccepted: focus = false
                VText {
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: "₹ "
                    font.pixelSize: 20 * view.s
                    font.weight: Font.Bold
                    color: AppColors.textSecondary
                }
                background: Rectangle {
                    implicitHeight: 52
                    radius: 10
                    color: AppColors.surface
                    border.width: parent.activeFocus ? 1.6 : 1
                    border.color: parent.activeFocus ? AppColors.brand : AppColors.line
                }
            }
        }
        Item {
            width: parent.width
            height: Math.max(reasonText.implicitHeight, suggest.implicitHeight)
            VText {
                id: reasonText
                objectName: "settlement.reason"
                width: parent.width - suggest.width - 10
                wrapMode: Text.Wrap
                text: view.st.reason
                font.pixelSize: 14 * view.s
                color: AppColors.textBody
            }
            VButton {
                id: suggest
                objectName: "settlement.suggest"
                role: VButton.Text
                look: PromptLooks.link
                anchors.right: parent.right
                text: "Suggest again"
                active: !view.st.busy
                onTapped: view.st.suggestAgain()
            }
        }
        TextField {
            objectName: "settlement.search"
            visible: view.st.searchShown
            width: parent.width
            font.family: "Inter"
            font.pixelSize: 16 * view.s
            placeholderText: "Find bill no."
            placeholderTextColor: AppColors.textSecondary
            color: AppColors.textPrimary
            text: view.st.search
            onTextEdited: view.st.search = text
            background: Rectangle {
                implicitHeight: 46
                radius: 10
                color: AppColors.surface
                border.width: parent.activeFocus ? 1.6 : 1
                border.color: parent.activeFocus ? AppColors.brand : AppColors.line
            }
        }
        Rectangle { width: parent.width; height: 1; color: AppColors.line }
        VText {
            objectName: "settlement.noMatch"
            visible: view.st.noMatch
            width: parent.width
            wrapMode: Text.Wrap
            text: "No bill with that number. Clear the search to see all bills."
            font.pixelSize: 14 * view.s
            color: AppColors.textSecondary
        }
        Repeater {
            model: view.st.bills
            delegate: Column {
                id: bill
                required property string name
                required property string date
                required property string open
                required property string unusable
                required property string adjust
                required property string reason
                required property string stillOpen
                required property bool selectable
                required property bool selected
                required property bool below
                objectName: "settlement.bill." + name
                width: col.width
                spacing: 6
                Item {
                    width: parent.width
                    height: Math.max(billText.implicitHeight, !bill.below && bill.selected ? adjustBox.height : 0)
                    CheckBox {
                        id: check
                        objectName: "settlement.check." + bill.name
                        x: -6
                        checked: bill.selected
                        enabled: !view.st.busy && bill.selectable
                        onClicked: view.st.toggle(bill.name)
                    }
                    Column {
                        id: billText
                        x: check.width - 2
                        width: parent.width - x - (!bill.below && bill.selected ? adjustBox.width + 8 : 0)
                        spacing: 2
                        VText {
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: bill.name
                            font.pixelSize: 15.5 * view.s
                            font.weight: Font.Bold
                            color: AppColors.textPrimary
                        }
                        VText {
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: bill.date
                            font.pixelSize: 13 * view.s
                            color: AppColors.textSecondary
                        }
                        VText {
                            visible: text !== ""
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: bill.unusable
                            font.pixelSize: 13 * view.s
                            color: AppColors.warningInk
                        }
                        VText {
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: bill.open
                            font.pixelSize: 13.5 * view.s
                            color: AppColors.textBody
                        }
                    }
                    BoundLoader {
                        id: adjustBox
                        active: !bill.below && bill.selected
                        visible: active
                        anchors.right: parent.right
                        sourceComponent: adjustField
                    }
                }
                BoundLoader {
                    active: bill.below && bill.selected
                    visible: active
                    x: check.width - 2
                    sourceComponent: adjustField
                }
                VText {
                    visible: bill.selected && text !== ""
                    x: check.width - 2
                    width: parent.width - x
                    wrapMode: Text.Wrap
                    text: bill.reason
                    font.pixelSize: 13 * view.s
                    color: AppColors.textSecondary
                }
                VText {
                    visible: bill.selected
                    x: check.width - 2
                    text: bill.stillOpen
                    font.pixelSize: 13 * view.s
                    color: AppColors.textSecondary
                }
                Component {
                    id: adjustField
                    Column {
                        spacing: 2
                        VText {
                            text: "Adjust"
                            font.pixelSize: 12 * view.s
                            color: AppColors.textSecondary
                        }
                        TextField {
                            objectName: "settlement.billAmount." + bill.name
                            width: Math.max(122, implicitWidth)
                            enabled: !view.st.busy && bill.selectable
                            horizontalAlignment: TextInput.AlignRight
                            font.family: "Inter"
                            font.pixelSize: 15 * view.s
                            font.weight: Font.Bold
                            leftPadding: 28
                            color: AppColors.textPrimary
                            text: bill.adjust
                            inputMethodHints: Qt.ImhFormattedNumbersOnly
                            EnterKey.type: Qt.EnterKeyDone
                            onTextEdited: view.st.setBillText(bill.name, text)
                            onActiveFocusChanged: view.st.setBillFocus(bill.name, activeFocus)
                            onAccepted: focus = false
                            VText {
                                x: 10
                                anchors.verticalCenter: parent.verticalCenter
                                text: "₹ "
                                font.pixelSize: 15 * view.s
                                color: AppColors.textSecondary
                            }
                            background: Rectangle {
                                implicitHeight: 42
                                radius: 9
                                color: AppColors.surface
                                border.width: parent.activeFocus ? 1.6 : 1
                                border.color: parent.activeFocus ? AppColors.brand : AppColors.line
                            }
                        }
                    }
                }
            }
        }
        Rectangle {
            objectName: "settlement.onAccount"
            width: parent.width
            height: accountCol.implicitHeight + 24
            radius: 12
            color: AppColors.infoBg
            Column {
                id: accountCol
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 6
                Item {
                    width: parent.width
                    height: Math.max(accLabel.implicitHeight, accAmount.implicitHeight)
                    VText {
                        id: accLabel
                        text: "On account"
                        font.pixelSize: 15 * view.s
                        font.weight: Font.Bold
                        color: AppColors.brandInk
                    }
                    VText {
                        id: accAmount
                        anchors.right: parent.right
                        text: view.st.onAccount
                        font.pixelSize: 15 * view.s
                        font.weight: Font.Bold
                        color: AppColors.textPrimary
                    }
                }
                VText {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: "Money left after the selected bills. It stays in this party’s account."
                    font.pixelSize: 13 * view.s
                    color: AppColors.textBody
                }
                VButton {
                    objectName: "settlement.changeAmount"
                    role: VButton.Text
                    look: PromptLooks.link
                    text: "Change entry amount"
                    active: !view.st.busy
                    onTapped: toTop.start()
                }
            }
        }
        VText {
            visible: text !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: view.st.balanceBasis
            font.pixelSize: 13 * view.s
            color: AppColors.textSecondary
        }
        Column {
            id: other
            property bool open: false
            width: parent.width
            spacing: 8
            VButton {
                objectName: "settlement.other"
                role: VButton.Text
                look: PromptLooks.link
                text: other.open ? "Other adjustments ▴" : "Other adjustments ▾"
                onTapped: other.open = !other.open
            }
            Repeater {
                model: other.open ? [["Keep all on account", "On Account", "settlement.keepOnAccount"],
                                     ["Advance", "Advance", "settlement.advance"],
                                     ["New bill reference", "New Ref", "settlement.newRef"]] : []
                delegate: VButton {
                    required property var modelData
                    objectName: modelData[2]
                    width: other.width
                    look: PromptLooks.secondary
                    text: modelData[0]
                    active: !view.st.busy
                    onTapped: view.st.otherType(modelData[1])
                }
            }
        }
        VText {
            objectName: "settlement.editorError"
            visible: text !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: view.st.error
            font.pixelSize: 13.5 * view.s
            color: AppColors.warningInk
        }
    }
}
