import QtQuick
import Velmora
import Velmora.Report

// The stock pages' failure block: the sentence and "Retry", only as tall as they need.
Column {
    id: failure
    signal retry()
    spacing: 8
    StyledText { objectName: "lowStockFailureText"; width: parent ? parent.width : implicitWidth; wrapMode: Text.Wrap; role: "reportBody"; text: "Stock could not be loaded. Please retry." }
    OnbTextAction { objectName: "lowStockRetry"; label: "Retry"; onTapped: failure.retry() }
}
