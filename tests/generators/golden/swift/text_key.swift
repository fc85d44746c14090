//
//  Varnolt
//
//  Created by Varnolt on 2024-02-29
//

import UIKit

// text_key Table

class table_text_key
{
  var code : String = ""
  private var rowFound : Bool = false
  var name : String = ""
  var amount : Double = 0.0

  init () {
    code = ""
    name = ""
    amount = 0.0
  }

  init (id : String) {
    self.code = id
    let dbCommand = "Select code, name, amount From text_key Where code = '\(id.replacingOccurrences(of: "'", with: "''"))';"
    let rows = dbRows(dbCommand, numColumns: 3)
    let s = rows[0]
    self.rowFound = !s.isEmpty
    if s.isEmpty {
      self.name = ""
      self.amount = 0.0
    } else {
      self.name = s[1]
      self.amount = s[2].asDouble()
    }
  }

  func setID (id : String) {
    self.code = id
    let dbCommand = "Select code, name, amount From text_key Where code = '\(id.replacingOccurrences(of: "'", with: "''"))';"
    let rows = dbRows(dbCommand, numColumns: 3)
    let s = rows[0]
    self.rowFound = !s.isEmpty
    if s.isEmpty {
      self.name = ""
      self.amount = 0.0
    } else {
      self.name = s[1]
      self.amount = s[2].asDouble()
    }
  }

  func saveData() {
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if !rowFound {
      let dbCommand = "insert into text_key(code, name, amount) values ('\(code.replacingOccurrences(of: "'", with: "''"))', '\(name.replacingOccurrences(of: "'", with: "''"))', \(amount));"
      updateDatabase(dbCommand)
      rowFound = true
    } else {
      let dbCommand = "update text_key set name = '\(name.replacingOccurrences(of: "'", with: "''"))', amount = \(amount) where code = '\(code.replacingOccurrences(of: "'", with: "''"))';"
      updateDatabase(dbCommand)
    }
  }
}