//
//  Varnolt
//
//  Created by Varnolt on 2024-02-29
//

import UIKit

// coded Table

class table_coded
{
  var n : Double = 0.0
  private var rowFound : Bool = false
  var label : String = ""

  init () {
    n = 0.0
    label = ""
  }

  init (id : Double) {
    self.n = id
    let dbCommand = "Select n, label From coded Where n = \(id);"
    let rows = dbRows(dbCommand, numColumns: 2)
    let s = rows[0]
    self.rowFound = !s.isEmpty
    if s.isEmpty {
      self.label = ""
    } else {
      self.label = s[1]
    }
  }

  func setID (id : Double) {
    self.n = id
    let dbCommand = "Select n, label From coded Where n = \(id);"
    let rows = dbRows(dbCommand, numColumns: 2)
    let s = rows[0]
    self.rowFound = !s.isEmpty
    if s.isEmpty {
      self.label = ""
    } else {
      self.label = s[1]
    }
  }

  func saveData() {
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if !rowFound {
      let dbCommand = "insert into coded(n, label) values (\(n), '\(label.replacingOccurrences(of: "'", with: "''"))');"
      updateDatabase(dbCommand)
      rowFound = true
    } else {
      let dbCommand = "update coded set label = '\(label.replacingOccurrences(of: "'", with: "''"))' where n = \(n);"
      updateDatabase(dbCommand)
    }
  }
}