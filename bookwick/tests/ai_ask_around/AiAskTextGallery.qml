import QtQuick
import Velmora
import Velmora.Final.AiAskText

// Assistant texts under three language scopes and one text outside any scope.
Rectangle {
    id: page
    color: AppColors.background
    property QtObject translator: null

    component ScopeBlock: AiAskLanguageScope {
        id: block
        property string tag
        objectName: "scope" + tag
        width: column.width
        height: inner.height
        translator: page.translator
        names: ["Vardo Lumen"]

        Column {
            id: inner
            width: parent.width
            spacing: 6
            VText {
                text: block.language
                color: AppColors.mutedText
                font.pixelSize: 12 * AppTypography.scale
            }
            AiAskText {
                key: "title" + block.tag
                width: parent.width
                english: "Vardo Lumen owes 12 bills from Sundry Debtors"
                font.bold: true
            }
            AiAskText {
                key: "long" + block.tag
                width: parent.width
                english: "Collections fell this month and the largest dues are still open with the oldest bills waiting"
            }
            AiAskText {
                key: "model" + block.tag
                width: parent.width
                fromModel: true
                english: "Sales rose"
            }
        }
    }

    Flickable {
        anchors.fill: parent
        anchors.margins: 16
        contentHeight: column.height
        clip: true

        Column {
            id: column
            width: parent.width
            spacing: 12

            AiAskText { key: "plainText"; width: parent.width; english: "Sales of the month" }

            ScopeBlock { tag: "En"; language: "en" }
            ScopeBlock { tag: "Hi"; language: "hi" }
            ScopeBlock { tag: "Gu"; language: "gu" }
        }
    }
}
