//
//  Varnolt
//
//  Created by Varnolt on 2024-02-29
//

import UIKit

// text_key Table

class table_text_key
{
  var code : Int = -1
  var name : String = ""
  var amount : Double = 0.0

  init () {
    code = -1
    name = ""
    amount = 0.0
  }

  init (id : Int) {
    self.code = id
    let dbCommand = "Select code, name, amount From text_key Where code = \(id);"
    let rows = dbRows(dbCommand, numColumns: 3)
    let s = rows[0]
    if s.isEmpty {
      self.name = ""
      self.amount = 0.0
    } else {
      self.name = s[1]
      self.amount = s[2].asDouble()
    }
  }

  func setID (id : Int) {
    self.code = id
    let dbCommand = "Select code, name, amount From text_key Where code = \(id);"
    let rows = dbRows(dbCommand, numColumns: 3)
    let s = rows[0]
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
    if code == -1 {
      code = nextTableID(tableName: "text_key", IDName: "code")
      let dbCommand = "insert into text_key(code, name, amount) values (\(code), '\(name.replacingOccurrences(of: "'", with: "''"))', \(amount));"
      updateDatabase(dbCommand)
    } else {
      let dbCommand = "update text_key set name = '\(name.replacingOccurrences(of: "'", with: "''"))', amount = \(amount) where code = \(code);"
      updateDatabase(dbCommand)
    }
  }
}