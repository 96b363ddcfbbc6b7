pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Mobile

// The wizard on one wide page: a top bar (back, "New voucher", the voucher line and the kind badge), then,
// once the masters are in, the form column with every section of the voucher and the summary column 384 wide,
// each scrolling by itself. No step head, dot rail or bottom bar; the queue button is the summary's.
Rectangle {
    id: root
    objectName: "wizardWidePage"
    required property MobileAddVoucherWizardScreenState wizard
    readonly property WizardWidePageState wide: wizard.widePage
    readonly property real s: AppTypography.scale
    readonly property real contentWidth: wide.contentWidth(width)
    readonly property real contentX: Math.round((width - contentWidth) / 2)
    readonly property bool lineShown: !wizard.loading && wizard.errorText.length === 0
    color: AppColors.background

    Rectangle {
        id: topBar
        objectName: "wideTopBar"
        width: parent.width
        height: Math.max(64, titleColumn.implicitHeight + 16)
        color: AppColors.surface
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.divider }
        Item {
            x: root.contentX
            width: root.contentWidth
            height: parent.height
            VButton {
                id: back
                objectName: "backButton"
                role: VButton.Icon
                look: MobileLooks.mark
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: Math.round(40 * root.s)
                height: width
                radius: 10
                hoverFill: AppColors.background
                iconSize: Math.round(20 * root.s)
                iconName: "←"
                accessibleName: "Back"
                onTapped: Navigator.pop()
            }
            Column {
                id: titleColumn
                anchors.left: back.right
                anchors.leftMargin: 12
                anchors.right: badge.left
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                VText {
                    objectName: "wideTitle"
                    text: "New voucher"
                    font.pixelSize: 18 * root.s
                    font.weight: Font.Bold
                    color: AppColors.textPrimary
                    Accessible.role: Accessible.Heading
                }
                VText {
                    objectName: "wideVoucherLine"
                    visible: root.lineShown
                    width: parent.width
                    elide: Text.ElideRight
                    text: root.wide.voucherLine
                    font.pixelSize: 13 * root.s
                    color: AppColors.textSecondary
                }
            }
            Rectangle {
                id: badge
                objectName: "wideKindBadge"
                visible: root.lineShown
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: visible ? badgeText.implicitWidth + 16 : 0
                height: badgeText.implicitHeight + 8
                radius: 6
                color: AppColors.iconBgBlue
                VText {
                    id: badgeText
                    anchors.centerIn: parent
                    text: root.wide.kindBadge
                    font.pixelSize: 11 * root.s
                    font.weight: Font.DemiBold
                    font.letterSpacing: 0.8
                    color: AppColors.brandInk
                }
            }
        }
    }

    Item {
        id: body
        objectName: "wideBody"
        visible: root.lineShown
        anchors.top: topBar.bottom
        anchors.bottom: parent.bottom
        x: root.contentX
        width: root.contentWidth

        Flickable {
            id: form
            objectName: "wideForm"
            width: parent.width - 24 - 384
            height: parent.height
            clip: true
            contentHeight: formColumn.implicitHeight + 24 + 40
            boundsBehavior: Flickable.StopAtBounds
            onMovementStarted: Keyboard.hide()
            NumberAnimation { id: reveal; target: form; property: "contentY"; duration: 250; easing.type: Easing.OutCubic }
            Column {
                id: formColumn
                y: 24
                width: parent.width
                spacing: 16
                Repeater {
                    id: sectionRepeater
                    model: root.wide.sections
                    delegate: Rectangle {
                        id: section
                        required property string sectionKey
                        required property int stepIndex
                        required property string title
                        required property int body
                        objectName: "wide-" + sectionKey
                        width: formColumn.width
                        implicitHeight: sectionColumn.implicitHeight + 40
                        radius: 12
                        color: AppColors.surface
                        border.width: 1
                        border.color: AppColors.divider
                        Column {
                            id: sectionColumn
                            x: 20
                            y: 20
                            width: parent.width - 40
                            spacing: 14
                            VText {
                                objectName: "wide-" + section.sectionKey + "-title"
                                text: section.title
                                font.pixelSize: 11 * root.s
                                font.letterSpacing: 1.2
                                font.weight: Font.DemiBold
                                color: AppColors.textSecondary
                            }
                            BoundLoader {
                                width: parent.width
                                sourceComponent: section.body === MobileAddVoucherWizardScreenState.Basics ? basicsBody
                                                 : section.body === MobileAddVoucherWizardScreenState.Party ? partyBody
                                                 : section.body === MobileAddVoucherWizardScreenState.Items ? itemsBody
                                                 : section.body === MobileAddVoucherWizardScreenState.Taxes ? taxesBody
                                                 : section.body === MobileAddVoucherWizardScreenState.Lines ? linesBody
                                                 : narrationBody
                            }
                        }
                    }
                }
            }
        }

        Flickable {
            id: side
            objectName: "wideSummary"
            x: parent.width - 384
            width: 384
            height: parent.height
            clip: true
            contentHeight: summaryColumn.implicitHeight + 24 + 40
            boundsBehavior: Flickable.StopAtBounds
            WizardWideSummary {
                id: summaryColumn
                y: 24
                width: parent.width
                wizard: root.wizard
                page: root.wide
            }
        }
    }

    Connections {
        target: root.wide
        function onScrollRequested(step) {
            for (let i = 0; i < sectionRepeater.count; ++i) {
                const item = sectionRepeater.itemAt(i)
                if (!item || item.stepIndex !== step)
                    continue
                reveal.stop()
                reveal.to = root.wide.revealOffset(formColumn.y + item.y, item.height, form.height, form.contentHeight, 0.05)
                reveal.start()
                return
            }
        }
    }

    Component {
        id: basicsBody
        WizardWideFields {
            objectName: "wide-basics-fields"
            page: root.wide
            minWidth: 110
            weights: [4, 4, 7, 3]
            parts: [
                Component {
                    WizardPickerField {
                        objectName: "type"
                        label: "Voucher type"
                        value: root.wizard.voucherTypeText
                        muted: root.wizard.voucherTypeMuted
                        bad: root.wizard.typeBad
                        onTapped: root.wizard.pickVoucherType()
                    }
                },
                Component {
                    WizardPickerField {
                        objectName: "date"
                        label: "Date"
                        value: root.wizard.dateText
                        icon: "▦"
                        onTapped: root.wizard.pickVoucherDate()
                    }
                },
                Component {
                    WizardTextField {
                        objectName: "vno"
                        label: "Voucher no."
                        hint: root.wizard.numberHint
                        bad: root.wizard.vnoBad
                        text: root.wizard.voucherNumber
                        onEdited: function(text) { root.wizard.voucherNumber = text }
                    }
                },
                Component {
                    WizardTextField {
                        objectName: "reference"
                        label: "Reference / PO no."
                        text: root.wizard.reference
                        onEdited: function(text) { root.wizard.reference = text }
                    }
                }
            ]
        }
    }

    Component {
        id: partyBody
        Column {
            id: party
            readonly property WizardPartyStepState st: root.wizard.partyStep
            spacing: 14
            WizardWideFields {
                objectName: "wide-party-fields"
                page: root.wide
                width: parent.width
                weights: party.st.hasParty ? [2, 3] : [2]
                parts: [
                    Component {
                        WizardPickerField {
                            objectName: "party"
                            label: root.wide.partyPickerLabel
                            value: party.st.partyText
                            muted: !party.st.hasParty
                            bad: party.st.partyBad
                            icon: "⌕"
                            onTapped: party.st.pickParty()
                        }
                    },
                    Component {
                        Rectangle {
                            objectName: "partyCard"
                            implicitHeight: partyInfo.implicitHeight + 24
                            radius: 10
                            color: AppColors.pillBg
                            Column {
                                id: partyInfo
                                x: 12
                                y: 12
                                width: parent.width - 24
                                spacing: 6
                                Row {
                                    width: parent.width
                                    spacing: 8
                                    VText {
                                        objectName: "partyName"
                                        width: Math.min(implicitWidth, parent.width - (billWiseBadge.visible ? billWiseBadge.width + 8 : 0))
                                        text: party.st.partyText
                                        elide: Text.ElideRight
                                        font.pixelSize: 15 * root.s
                                        font.weight: Font.DemiBold
                                        color: AppColors.textPrimary
                                    }
                                    Rectangle {
                                        id: billWiseBadge
                                        objectName: "partyBillWiseBadge"
                                        visible: party.st.billWise
                                        width: billWiseText.implicitWidth + 14
                                        height: billWiseText.implicitHeight + 6
                                        radius: 6
                                        color: AppColors.successBg
                                        VText {
                                            id: billWiseText
                                            anchors.centerIn: parent
                                            text: "BILL-WISE"
                                            font.pixelSize: 11 * root.s
                                            font.weight: Font.DemiBold
                                            font.letterSpacing: 0.6
                                            color: AppColors.successFg
                                        }
                                    }
                                }
                                Repeater {
                                    model: [["GSTIN", party.st.gstinText, "partyGstin"], ["State", party.st.stateText, "partyState"],
                                            ["Ledger group", party.st.groupText, "partyGroup"]]
                                    delegate: Item {
                                        id: itemDelegate
                                        required property var modelData
                                        width: partyInfo.width
                                        height: Math.max(metaLabel.implicitHeight, metaValue.implicitHeight)
                                        VText {
                                            id: metaLabel
                                            width: parent.width * 0.35
                                            text: itemDelegate.modelData[0]
                                            font.pixelSize: 13 * root.s
                                            color: AppColors.textSecondary
                                        }
                                        VText {
                                            id: metaValue
                                            objectName: itemDelegate.modelData[2]
                                            anchors.left: metaLabel.right
                                            anchors.right: parent.right
                                            horizontalAlignment: Text.AlignRight
                                            wrapMode: Text.Wrap
                                            text: itemDelegate.modelData[1]
                                            font.pixelSize: 13 * root.s
                                            font.family: itemDelegate.modelData[0] === "GSTIN" ? "monospace" : Application.font.family
                                            color: AppColors.textPrimary
                                        }
                                    }
                                }
                                VText {
                                    width: parent.width
                                    wrapMode: Text.Wrap
                                    text: "GSTIN, state and address come from the ledger master"
                                    font.pixelSize: 12 * root.s
                                    color: AppColors.textSecondary
                                }
                            }
                        }
                    }
                ]
            }
            WizardWideFields {
                objectName: "wide-buyer-fields"
                page: root.wide
                width: parent.width
                weights: [2, 1, 1]
                parts: [
                    Component {
                        WizardTextField {
                            objectName: "buyerName"
                            label: "Buyer name (prints on invoice)"
                            text: party.st.buyerName
                            onEdited: function(text) { party.st.buyerName = text }
                        }
                    },
                    Component {
                        WizardPickerField {
                            objectName: "placeOfSupply"
                            label: "Place of supply"
                            value: party.st.placeText
                            muted: party.st.placeMuted
                            onTapped: party.st.pickPlace()
                        }
                    },
                    Component {
                        WizardPickerField {
                            objectName: "gstRegistrationType"
                            label: "GST registration type"
                            value: party.st.registrationType
                            onTapped: party.st.pickRegistration()
                        }
                    }
                ]
            }
            WizardTextField {
                objectName: "buyerAddress"
                width: parent.width
                label: "Buyer address"
                lines: 2
                text: party.st.buyerAddress
                onEdited: function(text) { party.st.buyerAddress = text }
            }
            WizardCard {
                objectName: "billWiseCard"
                width: parent.width
                Row {
                    spacing: 8
                    VText { text: "🧾"; font.pixelSize: 15 * root.s; color: AppColors.textSecondary }
                    VText {
                        text: "Bill-wise reference"
                        font.pixelSize: 15 * root.s
                        font.weight: Font.DemiBold
                        color: AppColors.textPrimary
                    }
                }
                VText {
                    objectName: "billWiseLine"
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: party.st.billWiseLine
                    font.pixelSize: 13 * root.s
                    color: party.st.billWise ? AppColors.warningInk : AppColors.textSecondary
                }
                Item {
                    width: parent.width
                    height: Math.max(pills.implicitHeight, billName.implicitHeight)
                    Flow {
                        id: pills
                        anchors.left: parent.left
                        anchors.right: billName.left
                        anchors.rightMargin: 12
                        anchors.bottom: parent.bottom
                        spacing: 6
                        Repeater {
                            model: party.st.billTypes
                            delegate: VButton {
                                required property string modelData
                                required property int index
                                objectName: "billType-" + index
                                role: VButton.Chip
                                look: (party.st.billType === modelData) ? MobileLooks.chipChosen : MobileLooks.chip
                                text: modelData
                                onTapped: party.st.setBillType(modelData)
                            }
                        }
                    }
                    WizardTextField {
                        id: billName
                        objectName: "billName"
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        width: 220
                        label: "Reference name"
                        bad: party.st.billNameBad
                        text: party.st.billName
                        onEdited: function(text) { party.st.billName = text }
                    }
                }
            }
            WizardCheckRow {
                objectName: "shipSame"
                width: parent.width
                label: "Ship to the same address as billing"
                ticked: party.st.shipSame
                onFlipRequested: party.st.setShipSame(!party.st.shipSame)
            }
            WizardWideFields {
                objectName: "wide-consignee-fields"
                visible: !party.st.shipSame
                page: root.wide
                width: parent.width
                weights: [2, 1]
                parts: [
                    Component {
                        WizardTextField {
                            objectName: "consigneeName"
                            label: "Consignee name"
                            text: party.st.consigneeName
                            onEdited: function(text) { party.st.consigneeName = text }
                        }
                    },
                    Component {
                        WizardTextField {
                            objectName: "consigneeGstin"
                            label: "Consignee GSTIN"
                            text: party.st.consigneeGstin
                            onEdited: function(text) { party.st.consigneeGstin = text }
                        }
                    }
                ]
            }
            WizardTextField {
                objectName: "consigneeAddress"
                visible: !party.st.shipSame
                width: parent.width
                label: "Consignee address"
                lines: 2
                text: party.st.consigneeAddress
                onEdited: function(text) { party.st.consigneeAddress = text }
            }
        }
    }

    Component {
        id: itemsBody
        WizardWideItems {
            items: root.wizard.itemsStep
            page: root.wide
        }
    }

    Component {
        id: taxesBody
        Column {
            id: taxBody
            readonly property WizardTaxesStepState st: root.wizard.taxesStep
            spacing: 12
            Item {
                width: parent.width
                height: Math.max(chargeHead.implicitHeight, addCharge.height)
                Column {
                    id: chargeHead
                    anchors.left: parent.left
                    anchors.right: addCharge.left
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    VText {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: "Additional charges & deductions"
                        font.pixelSize: 15 * root.s
                        font.weight: Font.DemiBold
                        color: AppColors.textPrimary
                    }
                    VText {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: "Freight, insurance, discount, TDS withheld"
                        font.pixelSize: 12 * root.s
                        color: AppColors.textSecondary
                    }
                }
                VButton {
                    id: addCharge
                    role: VButton.Secondary
                    look: MobileLooks.outline
                    objectName: "wide-addCharge"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 150
                    height: Math.max(42, implicitHeight)
                    text: "+  Add charge"
                    onTapped: taxBody.st.addChargeLine()
                }
            }
            Repeater {
                model: taxBody.st.charges
                delegate: WizardChargeCard {
                    taxes: taxBody.st
                    width: taxBody.width
                }
            }
            Rectangle { width: parent.width; height: 1; color: AppColors.divider }
            VText {
                width: parent.width
                wrapMode: Text.Wrap
                text: "Tally ledgers this voucher will hit"
                font.pixelSize: 15 * root.s
                font.weight: Font.DemiBold
                color: AppColors.textPrimary
            }
            Grid {
                id: ledgerGrid
                objectName: "wide-tax-ledgers"
                width: parent.width
                columns: 2
                columnSpacing: 12
                rowSpacing: 12
                Repeater {
                    model: taxBody.st.ledgerFields
                    delegate: WizardPickerField {
                        required property var model
                        objectName: model.fieldKey
                        width: (ledgerGrid.width - 12) / 2
                        label: model.label
                        value: model.value
                        muted: model.muted
                        bad: model.bad
                        icon: "⌕"
                        onTapped: taxBody.st.pickLedger(model.fieldKey)
                    }
                }
            }
            Item {
                width: parent.width
                height: Math.max(roundSwitch.implicitHeight, roundDelta.implicitHeight)
                WizardCheckRow {
                    id: roundSwitch
                    objectName: "roundOffSwitch"
                    anchors.left: parent.left
                    anchors.right: roundDelta.left
                    anchors.rightMargin: 8
                    label: "Round off to nearest rupee"
                    ticked: taxBody.st.applyRoundOff
                    onFlipRequested: taxBody.st.setApplyRoundOff(!taxBody.st.applyRoundOff)
                }
                VText {
                    id: roundDelta
                    objectName: "roundOffDelta"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: taxBody.st.roundOffText
                    font.pixelSize: 14 * root.s
                    color: AppColors.textPrimary
                }
            }
        }
    }

    Component {
        id: linesBody
        Column {
            id: lines
            spacing: 10
            Repeater {
                model: root.wizard.entries
                delegate: WizardWideEntry {
                    wizard: root.wizard
                    page: root.wide
                    width: lines.width
                }
            }
            Row {
                spacing: 12
                VButton {
                    role: VButton.Secondary
                    look: MobileLooks.outline
                    objectName: "addDebitLine"
                    width: 180
                    text: "Add debit line"
                    onTapped: root.wizard.addEntry(true)
                }
                VButton {
                    role: VButton.Secondary
                    look: MobileLooks.outline
                    objectName: "addCreditLine"
                    width: 180
                    text: "Add credit line"
                    onTapped: root.wizard.addEntry(false)
                }
            }
            WizardNoteStrip {
                width: parent.width
                text: "Debit total must equal credit total before you can continue. Bill-wise ledgers get one reference for the full line amount."
            }
        }
    }

    Component {
        id: narrationBody
        Rectangle {
            height: 88
            radius: 10
            color: AppColors.surface
            border.width: 1
            border.color: AppColors.divider
            ScrollView {
                anchors.fill: parent
                anchors.margins: 10
                TextArea {
                    objectName: "wide-narration-input"
                    padding: 0
                    background: null
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    placeholderText: "Being goods sold vide invoice…"
                    placeholderTextColor: AppColors.mutedText
                    color: AppColors.textPrimary
                    font.pixelSize: 14 * root.s
                    inputMethodHints: Qt.ImhMultiLine | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                    text: root.wizard.reviewStep.narration
                    onTextChanged: if (activeFocus) root.wizard.reviewStep.narration = text
                }
            }
        }
    }
}
