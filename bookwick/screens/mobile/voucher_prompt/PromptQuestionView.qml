pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora

// The open question: the quoted line, the read line, the eyebrow and question, the options card with its
// "more" row, the typed box with the search results under it, and the notices.
Flickable {
    id: view
    required property var viewState
    readonly property var q: viewState.question
    readonly property real s: AppTypography.scale
    objectName: q.onPage ? q.pageKey : "voucher.question." + q.questionId
    contentHeight: col.implicitHeight + 32
    clip: true

    Column {
        id: col
        x: 16
        y: 16
        width: view.width - 32
        spacing: 10
        VText {
            objectName: "voucher.quoteText"
            width: parent.width
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            text: view.viewState.compose.quote
            font.pixelSize: 15 * view.s
            color: AppColors.textBody
        }
        VText {
            objectName: "voucher.readLine"
            visible: text !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: view.viewState.entry.readLine
            font.pixelSize: 14 * view.s
            color: AppColors.textSecondary
        }
        VText {
            objectName: "voucher.keptNote"
            visible: text !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: view.viewState.compose.keptNote
            font.pixelSize: 13 * view.s
            color: AppColors.textSecondary
        }
        // A page of optional questions answered together; Continue sends them, Skip takes the usual ones.
        Column {
            objectName: "voucher.questionPage"
            visible: view.q.onPage
            width: parent.width
            spacing: 10
            VText {
                objectName: "voucher.pageHead"
                text: "WORTH ANSWERING · YOU CAN SKIP"
                font.pixelSize: 12 * view.s
                font.weight: Font.Bold
                font.letterSpacing: 0.6
                color: AppColors.textSecondary
            }
            VText {
                width: parent.width
                wrapMode: Text.Wrap
                text: "Skip keeps your usual answer where there is one."
                font.pixelSize: 14 * view.s
                color: AppColors.textBody
            }
            Repeater {
                model: view.q.pageQuestions
                delegate: Column {
                    id: pageQ
                    required property var model
                    width: col.width
                    spacing: 8
                    VText {
                        objectName: pageQ.model.rowKey
                        topPadding: 6
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: pageQ.model.text
                        font.pixelSize: 18 * view.s
                        font.weight: Font.Bold
                        color: AppColors.textPrimary
                    }
                    VText {
                        visible: text !== ""
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: pageQ.model.detail
                        font.pixelSize: 14 * view.s
                        color: AppColors.textBody
                    }
                    // Always shown: its rows' own visibility gives its height (none for a typed-only question).
                    Rectangle {
                        width: parent.width
                        height: pageOpts.implicitHeight
                        radius: 14
                        color: height > 0 ? AppColors.surface : "transparent"
                        border.width: height > 0 ? 1 : 0
                        border.color: AppColors.line
                        Column {
                            id: pageOpts
                            width: parent.width
                            Repeater {
                                model: view.q.options
                                delegate: PromptOptionRow {
                                    q: view.q
                                    visible: model.questionId === pageQ.model.questionId
                                    width: pageOpts.width
                                }
                            }
                        }
                    }
                    TextField {
                        objectName: "answer." + pageQ.model.questionId + ".typed"
                        visible: pageQ.model.typed
                        width: parent.width
                        font.family: "Inter"
                        font.pixelSize: 16 * view.s
                        placeholderText: pageQ.model.hint
                        placeholderTextColor: AppColors.textSecondary
                        color: AppColors.textPrimary
                        text: view.q.freeText
                        onTextEdited: view.q.freeText = text
                        background: Rectangle {
                            implicitHeight: 48
                            radius: 10
                            color: AppColors.surface
                            border.width: parent.activeFocus ? 1.6 : 1
                            border.color: parent.activeFocus ? AppColors.brand : AppColors.line
                        }
                    }
                }
            }
        }
        VText {
            objectName: "voucher.questionCount"
            visible: text !== "" && !view.q.onPage
            text: view.q.eyebrow
            font.pixelSize: 12 * view.s
            font.weight: Font.Bold
            font.letterSpacing: 0.6
            color: AppColors.textSecondary
        }
        VText {
            objectName: "voucher.questionText"
            visible: !view.q.onPage
            width: parent.width
            wrapMode: Text.Wrap
            text: view.q.questionText
            font.pixelSize: 22 * view.s
            font.weight: Font.Bold
            color: AppColors.textPrimary
        }
        VText {
            visible: text !== "" && !view.q.onPage
            width: parent.width
            wrapMode: Text.Wrap
            text: view.q.detail
            font.pixelSize: 14 * view.s
            color: AppColors.textBody
        }
        VText {
            visible: text !== ""
            anchors.right: parent.right
            text: view.q.caption
            font.pixelSize: 12.5 * view.s
            color: AppColors.textSecondary
        }
        Rectangle {
            visible: view.q.options.count > 0 && !view.q.onPage
            width: parent.width
            height: visible ? optCol.implicitHeight : 0
            radius: 14
            color: AppColors.surface
            border.color: AppColors.line
            Column {
                id: optCol
                width: parent.width
                Repeater {
                    model: view.q.options
                    delegate: PromptOptionRow {
                        q: view.q
                        width: optCol.width
                    }
                }
                Item {
                    objectName: "answer." + view.q.questionId + ".more"
                    visible: view.q.moreText !== ""
                    width: parent.width
                    height: visible ? Math.max(48, moreText.implicitHeight + 16) : 0
                    VText {
                        id: moreText
                        x: 14
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 28
                        elide: Text.ElideRight
                        text: view.q.moreText
                        font.pixelSize: 14.5 * view.s
                        font.weight: Font.DemiBold
                        color: AppColors.brandInk
                    }
                    TapHandler { onTapped: view.q.showMore() }
                }
            }
        }
        VButton {
            objectName: "answer.none"
            role: VButton.Text
            look: PromptLooks.link
            visible: view.q.notInListShown
            text: "Not in this list"
            onTapped: view.q.notInList()
        }
        VText {
            objectName: "answer.noneNote"
            visible: text !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: view.q.notInListNote
            font.pixelSize: 13.5 * view.s
            color: AppColors.textSecondary
        }
        TextField {
            objectName: "answer." + view.q.questionId + ".typed"
            visible: view.q.takesTyped && !view.q.onPage
            width: parent.width
            font.family: "Inter"
            font.pixelSize: 16 * view.s
            placeholderText: view.q.typedHint
            placeholderTextColor: AppColors.textSecondary
            color: AppColors.textPrimary
            text: view.q.freeText
            inputMethodHints: view.q.numberKeyboard ? Qt.ImhFormattedNumbersOnly : Qt.ImhNoPredictiveText
            onTextEdited: view.q.freeText = text
            onAccepted: view.q.submitFree()
            background: Rectangle {
                implicitHeight: 48
                radius: 10
                color: AppColors.surface
                border.width: parent.activeFocus ? 1.6 : 1
                border.color: parent.activeFocus ? AppColors.brand : AppColors.line
            }
        }
        VText {
            objectName: "voucher.findNone"
            visible: text !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: view.q.foundLine
            font.pixelSize: 13.5 * view.s
            color: AppColors.textSecondary
        }
        Repeater {
            model: view.q.found
            delegate: Item {
                id: found
                required property var model
                objectName: model.rowKey
                width: col.width
                height: Math.max(48, foundName.implicitHeight + 16)
                VText {
                    id: foundName
                    x: 14
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 28
                    wrapMode: Text.Wrap
                    text: found.model.name
                    font.pixelSize: 15 * view.s
                    font.weight: Font.Bold
                    color: AppColors.textPrimary
                }
                TapHandler { onTapped: view.q.tapFound(found.model.guid) }
            }
        }
        VText {
            objectName: "voucher.notice"
            visible: text !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: view.viewState.compose.notice
            font.pixelSize: 14 * view.s
            color: AppColors.textPrimary
        }
        Rectangle {
            objectName: "voucher.error"
            visible: view.viewState.compose.error !== ""
            width: parent.width
            height: visible ? errCol.implicitHeight + 24 : 0
            radius: 12
            color: AppColors.surface
            border.color: AppColors.dangerBg
            Column {
                id: errCol
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 8
                VText {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: view.viewState.compose.error
                    font.pixelSize: 15 * view.s
                    font.weight: Font.DemiBold
                    color: AppColors.dangerFg
                }
                RetryAction {
                    objectName: "voucher.retry"
                    font.family: AppTypography.family
                    font.pixelSize: 14 * AppTypography.scale
                    font.weight: Font.DemiBold
                    padding: 4
                    minHeight: 0
                    onRetried: view.viewState.tryAgain()
                }
            }
        }
    }
}
